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
    struct Case {
        const char* id;
        const char* caption;
        const char* shortcut;
        TCommandMenu menu;
    };
    const Case cases[] = {
        {"menuOpenKakeibo", "別の家計簿を開く(&O)", "Ctrl+Alt+O", TCommandMenu::File},
        {"menuNewKakeibo", "家計簿の新規作成(&N)", "Ctrl+Alt+N", TCommandMenu::File},
        {"mnImport", "ｲﾝﾎﾟｰﾄ... (ｵﾝﾗｲﾝﾊﾞﾝｷﾝｸﾞ ・ Suica/ICOCA/PiTaPa/Edy等)（&I)", "Ctrl+Alt+I",
         TCommandMenu::File},
        {"pmnSaveActiveBook", "この家計簿のデータを保存(&S)", "Ctrl+S", TCommandMenu::File},
        {"menuCSVSave", "この月のデータをCSV形式で保存(&V)", "", TCommandMenu::File},
        {"menuStartYear", "この家計簿の開始年月の変更(&Y)", "", TCommandMenu::File},
        {"mnMakeBackup", "この家計簿のバックアップを作成(&B)", "", TCommandMenu::File},
        {"mnRestoreFromBackup", "バックアップファイルから復元(&R)", "", TCommandMenu::File},
        {"mnOpenAutoBackupFolder", "自動バックアップファイルの保存フォルダを開く(&A)", "",
         TCommandMenu::File},
        {"mnPasswordSetting", "この家計簿のパスワード設定(&W)", "", TCommandMenu::File},
        {"mnPrinterSetting", "プリンタの設定...", "", TCommandMenu::File},
        {"mnPrint", "この月の内容を印刷(&P)", "", TCommandMenu::File},
        {"menuCloseKakeibo", "この家計簿を閉じる(&Q)", "Ctrl+Alt+Q", TCommandMenu::File},
        {"mnCloseWithoutDataSave", "データを保存せずに閉じる(&D)", "", TCommandMenu::File},
        {"menuCopy", "カーソル行から下をコピー(&C)", "Ctrl+C", TCommandMenu::Edit},
        {"menuPaste", "カーソル位置にペースト(&P)", "Ctrl+V", TCommandMenu::Edit},
        {"menuInsert", "カーソル位置に行を挿入(&I)    Ins", "Ins", TCommandMenu::Edit},
        {"menuDelete", "カーソル行を削除(&D)       Del", "Del", TCommandMenu::Edit},
        {"mnUndo", "元に戻す (&U)", "Ctrl+Z", TCommandMenu::Edit},
        {"tbUP", "同じ日付内で選択行を上に移動 ( [Shift] + ↑ )", "Shift+Up",
         TCommandMenu::ToolbarOnly},
        {"tbDown", "同じ日付内で選択行を下に移動 ( [Shift] + ↓ )", "Shift+Down",
         TCommandMenu::ToolbarOnly},
        {"menuPreviousMonth", "前の月を表示(&B)", "Ctrl+B", TCommandMenu::Function},
        {"menuNextMonth", "次の月を表示(&N)", "Ctrl+N", TCommandMenu::Function},
        {"menuJump", "日付を指定して表示(&J)", "Ctrl+J", TCommandMenu::Function},
        {"N39", "カレンダーと簡易集計の表示／非表示", "Ctrl+K", TCommandMenu::Function},
        {"mnShowCalender", "カレンダーを表示", "", TCommandMenu::Hidden},
        {"mnChangeCalenderSize", "カレンダーの大きさ切り替え", "Ctrl+E", TCommandMenu::Hidden},
        {"menuSearch", "家計簿から情報を検索(&F)", "Ctrl+F", TCommandMenu::Function},
        {"M1", "家計簿のメモ帳を開く(&M)", "Ctrl+M", TCommandMenu::Function},
        {"mnShowChart", "グラフ表示(&G)", "Ctrl+G", TCommandMenu::Function},
        {"N14", "口座移動の入力支援(&T)", "Ctrl+T", TCommandMenu::Function},
        {"mnAdjustBalance", "帳尻合わせ（残高補正）を行う...", "", TCommandMenu::Function},
        {"N17", "クレジット・自動記入の入金・支払い予定を表示(&L)", "Ctrl+L",
         TCommandMenu::Function},
        {"mnNewCreditReimburse", "リボ払いの任意返済を記入...", "", TCommandMenu::Function},
        {"mnAddNewTags", "この行に新しいタグを追加...", "", TCommandMenu::Function},
        {"mnEditTags", "この行のタグを編集...", "", TCommandMenu::Function},
        {"mnModeInputKakeibo", "家計簿をつける(&K)", "Alt+1", TCommandMenu::Mode},
        {"mnModeHoliday", "休日の設定(&H)", "Alt+7", TCommandMenu::Mode},
        {"menuOption", "オプション(&O)", "Ctrl+O", TCommandMenu::Settings},
        {"mnEditShopEntry", "お店の入力支援リストを編集(&S)", "", TCommandMenu::Settings},
        {"mnEditCommentEntry", "内容の入力支援リストを編集(&C)", "", TCommandMenu::Settings},
        {"pmnResetGridColumnSize", "家計簿画面のセル幅を初期値に戻す(&R)", "",
         TCommandMenu::GridPopup},
        {"pmnResetCommonMemoAreaSize", "共通メモ欄のサイズを初期値に戻す", "",
         TCommandMenu::GridPopup},
        {"mnAutoBackupOption", "自動バックアップの設定...", "", TCommandMenu::Settings},
        {"mnChangeDataFolder", "家計簿データの保存場所の変更...", "", TCommandMenu::Settings},
        {"mnOpenReminderSettings", "三日坊主防止機能の設定...", "", TCommandMenu::Settings},
        {"pmnCopyGridAsText", "表をテキスト形式でコピー", "Ctrl+C", TCommandMenu::GridPopup},
        {"menuAbout", "バージョン情報..... (&A)", "", TCommandMenu::Help},
        {"menuHomePage", "Orza家計簿のホームページを見る(&H)", "", TCommandMenu::Help},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const TCommand* command = FindCommand(c.id);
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
        const TCommand* found = nullptr;
        for (const TCommand& command : MainCommands()) {
            if (std::string(command.caption) == caption)
                found = &command;
        }
        ASSERT_NE(found, nullptr);
        EXPECT_EQ(found->feature, TCommandFeature::Help);
        EXPECT_EQ(found->helpContext, context);
    }
}

TEST(CommandTable, IdsAreUniqueAndTabKeysRunInPageOrder)
{
    std::set<std::string> ids;
    for (const TCommand& command : MainCommands())
        EXPECT_TRUE(ids.insert(command.id).second) << command.id;
    const char* modes[] = {"mnModeInputKakeibo", "mnModeReport", "mnModeDivision", "mnModeBank",
                           "mnModeCredit",       "mnModeAuto",   "mnModeHoliday"};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(std::string(FindCommand(modes[i])->shortcut), "Alt+" + std::to_string(i + 1));
    EXPECT_EQ(FindCommand("nothing"), nullptr);
}

TEST(CommandTable, OnlyBuiltFeaturesAreOffered)
{
    for (TCommandFeature built : {TCommandFeature::MonthView, TCommandFeature::BookFiles,
                                  TCommandFeature::HostEvents, TCommandFeature::Backup,
                                  TCommandFeature::Password, TCommandFeature::RowDelete,
                                  TCommandFeature::RowEditing, TCommandFeature::Transfer,
                                  TCommandFeature::Labels, TCommandFeature::InputAssist,
                                  TCommandFeature::Help})
        EXPECT_TRUE(FeatureBuilt(built));
    for (const char* id : {"mnImport", "menuCSVSave", "menuStartYear", "mnPrint",
                           "menuSearch", "M1", "mnShowChart",
                           "mnAdjustBalance", "N17", "menuOption",
                           "mnOpenReminderSettings", "mnShowCalender",
                           "pmnShowCresitTransactionDetail"}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(FeatureBuilt(FindCommand(id)->feature));
    }
}

} // namespace
} // namespace orza
