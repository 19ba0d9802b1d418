// The main window's command table: every command present once with its
// caption and key, and only the features the program has are offered.

#include "ledger/CommandTable.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace orza {
namespace {

TEST(CommandTable, CaptionsKeysAndPlaces)
{
    // Each listed command must exist under its id, with exactly this caption, shortcut text and
    // menu. Captions are compared byte for byte, including padding and half-width kana.
    struct Case {
        const char* id;
        const char* caption;
        const char* shortcut;
        CommandMenu menu;
    };
    const Case cases[] = {
        {"menuOpenKakeibo", "別の家計簿を開く(&O)", "Ctrl+Alt+O", CommandMenu::File},
        {"menuNewKakeibo", "家計簿の新規作成(&N)", "Ctrl+Alt+N", CommandMenu::File},
        {"mnImport", "ｲﾝﾎﾟｰﾄ... (ｵﾝﾗｲﾝﾊﾞﾝｷﾝｸﾞ ・ Suica/ICOCA/PiTaPa/Edy等)（&I)", "Ctrl+Alt+I",
         CommandMenu::File},
        {"pmnSaveActiveBook", "この家計簿のデータを保存(&S)", "Ctrl+S", CommandMenu::File},
        {"menuCSVSave", "この月のデータをCSV形式で保存(&V)", "", CommandMenu::File},
        {"menuStartYear", "この家計簿の開始年月の変更(&Y)", "", CommandMenu::File},
        {"mnMakeBackup", "この家計簿のバックアップを作成(&B)", "", CommandMenu::File},
        {"mnRestoreFromBackup", "バックアップファイルから復元(&R)", "", CommandMenu::File},
        {"mnOpenAutoBackupFolder", "自動バックアップファイルの保存フォルダを開く(&A)", "",
         CommandMenu::File},
        {"mnPasswordSetting", "この家計簿のパスワード設定(&W)", "", CommandMenu::File},
        {"mnPrinterSetting", "プリンタの設定...", "", CommandMenu::File},
        {"mnPrint", "この月の内容を印刷(&P)", "", CommandMenu::File},
        {"menuCloseKakeibo", "この家計簿を閉じる(&Q)", "Ctrl+Alt+Q", CommandMenu::File},
        {"mnCloseWithoutDataSave", "データを保存せずに閉じる(&D)", "", CommandMenu::File},
        {"menuCopy", "カーソル行から下をコピー(&C)", "Ctrl+C", CommandMenu::Edit},
        {"menuPaste", "カーソル位置にペースト(&P)", "Ctrl+V", CommandMenu::Edit},
        {"menuInsert", "カーソル位置に行を挿入(&I)    Ins", "Ins", CommandMenu::Edit},
        {"menuDelete", "カーソル行を削除(&D)       Del", "Del", CommandMenu::Edit},
        {"mnUndo", "元に戻す (&U)", "Ctrl+Z", CommandMenu::Edit},
        {"tbUP", "同じ日付内で選択行を上に移動 ( [Shift] + ↑ )", "Shift+Up",
         CommandMenu::ToolbarOnly},
        {"tbDown", "同じ日付内で選択行を下に移動 ( [Shift] + ↓ )", "Shift+Down",
         CommandMenu::ToolbarOnly},
        {"menuPreviousMonth", "前の月を表示(&B)", "Ctrl+B", CommandMenu::Function},
        {"menuNextMonth", "次の月を表示(&N)", "Ctrl+N", CommandMenu::Function},
        {"menuJump", "日付を指定して表示(&J)", "Ctrl+J", CommandMenu::Function},
        {"N39", "カレンダーと簡易集計の表示／非表示", "Ctrl+K", CommandMenu::Function},
        {"mnShowCalender", "カレンダーを表示", "", CommandMenu::Hidden},
        {"mnChangeCalenderSize", "カレンダーの大きさ切り替え", "Ctrl+E", CommandMenu::Hidden},
        {"menuSearch", "家計簿から情報を検索(&F)", "Ctrl+F", CommandMenu::Function},
        {"M1", "家計簿のメモ帳を開く(&M)", "Ctrl+M", CommandMenu::Function},
        {"mnShowChart", "グラフ表示(&G)", "Ctrl+G", CommandMenu::Function},
        {"N14", "口座移動の入力支援(&T)", "Ctrl+T", CommandMenu::Function},
        {"mnAdjustBalance", "帳尻合わせ（残高補正）を行う...", "", CommandMenu::Function},
        {"N17", "クレジット・自動記入の入金・支払い予定を表示(&L)", "Ctrl+L",
         CommandMenu::Function},
        {"mnNewCreditReimburse", "リボ払いの任意返済を記入...", "", CommandMenu::Function},
        {"mnAddNewTags", "この行に新しいタグを追加...", "", CommandMenu::Function},
        {"mnEditTags", "この行のタグを編集...", "", CommandMenu::Function},
        {"mnModeInputKakeibo", "家計簿をつける(&K)", "Alt+1", CommandMenu::Mode},
        {"mnModeHoliday", "休日の設定(&H)", "Alt+7", CommandMenu::Mode},
        {"menuOption", "オプション(&O)", "Ctrl+O", CommandMenu::Settings},
        {"mnEditShopEntry", "お店の入力支援リストを編集(&S)", "", CommandMenu::Settings},
        {"mnEditCommentEntry", "内容の入力支援リストを編集(&C)", "", CommandMenu::Settings},
        {"pmnResetGridColumnSize", "家計簿画面のセル幅を初期値に戻す(&R)", "",
         CommandMenu::GridPopup},
        {"pmnResetCommonMemoAreaSize", "共通メモ欄のサイズを初期値に戻す", "",
         CommandMenu::GridPopup},
        {"mnAutoBackupOption", "自動バックアップの設定...", "", CommandMenu::Settings},
        {"mnChangeDataFolder", "家計簿データの保存場所の変更...", "", CommandMenu::Settings},
        {"mnOpenReminderSettings", "三日坊主防止機能の設定...", "", CommandMenu::Settings},
        {"pmnCopyGridAsText", "表をテキスト形式でコピー", "Ctrl+C", CommandMenu::GridPopup},
        {"menuAbout", "バージョン情報..... (&A)", "", CommandMenu::Help},
        {"menuHomePage", "Orza家計簿のホームページを見る(&H)", "", CommandMenu::Help},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE tags every failure in this pass with the command id.
        SCOPED_TRACE(c.id);
        const MainCommand* command = FindCommand(c.id);
        // ASSERT ends the test on a missing id before the null pointer is read.
        ASSERT_NE(command, nullptr);
        EXPECT_STREQ(command->caption, c.caption);
        EXPECT_STREQ(command->shortcut, c.shortcut);
        EXPECT_EQ(command->menu, c.menu);
    }
    // Shared by menu, toolbar and grid popup.
    EXPECT_STREQ(FindCommand("menuCopy")->toolbar, "tbCopy");
    EXPECT_STREQ(FindCommand("menuCopy")->popup, "popCopy");
    EXPECT_STREQ(FindCommand("menuJump")->toolbar, "tbJumpToDate");
    EXPECT_STREQ(FindCommand("mnAdjustBalance")->popup, "pmnAdjsutBalance");
}

// Help entries are found by caption, not by id. Each must have the Help feature and open its own
// help context number.
TEST(CommandTable, HelpCommandsOpenTheirContexts)
{
    const std::pair<const char*, int> contexts[] = {
        {"ヘルプの目次(&C)", 2},
        {"Orza家計簿の新機能の紹介(&N)", 12},
        {"入力支援機能の一覧(&L)", 32},
        {"覚えると便利なキー操作 (&S)", 34},
        {"よくある質問と回答[FAQ](&F)", 106},
        {"アンインストールするには(&D)", 10},
        {"この画面の説明", 38},
        {"日付の入力に関するヘルプ", 18},
        {"お店の入力に関するヘルプ", 20},
        {"内容の入力に関するヘルプ", 22},
        {"支出・収入の入力に関するヘルプ", 24},
        {"費目の入力に関するヘルプ", 26},
        {"口座の入力に関するヘルプ", 28},
        {"Orza家計簿の基本的な使い方", 16},
    };
    for (const auto& [caption, context] : contexts) {
        SCOPED_TRACE(caption);
        const MainCommand* found = nullptr;
        // The scan goes through every command, so if two shared a caption, the last match would be
        // the one checked.
        for (const MainCommand& command : MainCommands()) {
            if (std::string(command.caption) == caption)
                found = &command;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->feature, CommandFeature::Help);
        EXPECT_EQ(found->helpContext, context);
    }
}

TEST(CommandTable, IdsAreUniqueAndTabKeysRunInPageOrder)
{
    std::set<std::string> ids;
    // insert returns false as its second value on a repeated id, which names the duplicate in the
    // failure.
    for (const MainCommand& command : MainCommands())
        EXPECT_TRUE(ids.insert(command.id).second) << command.id;
    const char* modes[] = {"mnModeInputKakeibo", "mnModeReport", "mnModeDivision", "mnModeBank",
                           "mnModeCredit",       "mnModeAuto",   "mnModeHoliday"};
    // The seven mode commands take Alt+1 to Alt+7 in the order they are listed.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(std::string(FindCommand(modes[i])->shortcut), "Alt+" + std::to_string(i + 1));
    // An unknown id gives null rather than a default command.
    EXPECT_EQ(FindCommand("nothing"), nullptr);
}

TEST(CommandTable, OnlyBuiltFeaturesAreOffered)
{
    for (CommandFeature built : {CommandFeature::MonthView, CommandFeature::BookFiles,
                                  CommandFeature::HostEvents, CommandFeature::Backup,
                                  CommandFeature::Password, CommandFeature::RowDelete,
                                  CommandFeature::RowEditing, CommandFeature::Transfer,
                                  CommandFeature::Labels, CommandFeature::InputAssist,
                                  CommandFeature::StartMonth, CommandFeature::Help,
                                  CommandFeature::Search, CommandFeature::Charts,
                                  CommandFeature::Import, CommandFeature::CardMethods,
                                  CommandFeature::Print, CommandFeature::Options,
                                  CommandFeature::Calendar, CommandFeature::DayMemo,
                                  CommandFeature::BalanceAdjust, CommandFeature::Future})
        EXPECT_TRUE(FeatureBuilt(built));
    // Commands behind these features are offered, so their features must report as built.
    for (const char* id : {"M1", "mnAdjustBalance", "N17", "mnShowCalender", "mnChangeCalenderSize"}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(FeatureBuilt(FindCommand(id)->feature));
    }
    // These commands are in the table but their features report as not built. FindCommand is
    // dereferenced unchecked, so the ids must exist.
    for (const char* id : {"pmnCopyGridAsText", "mnOpenReminderSettings",
                           "pmnShowCresitTransactionDetail"}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(FeatureBuilt(FindCommand(id)->feature));
    }
}

} // namespace
} // namespace orza
