/*
 * Holds the main window's commands as one fixed table and answers lookups on it. Each entry pairs
 * a name with two more names (empty when unused), a caption, shortcut text, the menu it appears
 * under and the feature it depends on; Help entries also carry a trailing number. Callers get the
 * whole table through MainCommands or a single entry through FindCommand. They then ask
 * FeatureBuilt whether that entry's feature is available and MenuCaption for the heading of its
 * menu. The table is const and built once, so references and pointers into it stay valid for the
 * rest of the program.
 */
#include "ledger/CommandTable.h"

namespace orza {

namespace {

using M = CommandMenu;
using F = CommandFeature;

// Entries are grouped by menu and kept in display order within each group. Shortcut text is not
// unique across the table: "Ctrl+C" belongs to both menuCopy and pmnCopyGridAsText. Whichever
// caller binds shortcuts decides which one wins. Captions use "&" before the accelerator letter,
// as Windows menus expect. Some captions also carry the key in the text itself, such as "Ins" and
// "Del" after padding blanks.
const std::vector<MainCommand> kCommands{
    // ---- File ----
    {"menuOpenKakeibo", "", "", "別の家計簿を開く(&O)", "Ctrl+Alt+O", M::File, F::HostEvents},
    {"menuNewKakeibo", "", "", "家計簿の新規作成(&N)", "Ctrl+Alt+N", M::File, F::HostEvents},
    {"mnImport", "tbImportXMLCSV", "",
     "ｲﾝﾎﾟｰﾄ... (ｵﾝﾗｲﾝﾊﾞﾝｷﾝｸﾞ ・ Suica/ICOCA/PiTaPa/Edy等)（&I)", "Ctrl+Alt+I", M::File, F::Import},
    {"pmnSaveActiveBook", "", "", "この家計簿のデータを保存(&S)", "Ctrl+S", M::File, F::BookFiles},
    {"menuCSVSave", "", "", "この月のデータをCSV形式で保存(&V)", "", M::File, F::Export},
    {"menuStartYear", "", "", "この家計簿の開始年月の変更(&Y)", "", M::File, F::StartMonth},
    {"mnMakeBackup", "", "", "この家計簿のバックアップを作成(&B)", "", M::File, F::Backup},
    {"mnRestoreFromBackup", "", "", "バックアップファイルから復元(&R)", "", M::File, F::HostEvents},
    {"mnOpenAutoBackupFolder", "", "", "自動バックアップファイルの保存フォルダを開く(&A)", "",
     M::File, F::HostEvents},
    {"mnPasswordSetting", "", "", "この家計簿のパスワード設定(&W)", "", M::File, F::Password},
    {"mnPrinterSetting", "", "", "プリンタの設定...", "", M::File, F::Print},
    {"mnPrint", "", "", "この月の内容を印刷(&P)", "", M::File, F::Print},
    {"menuCloseKakeibo", "", "", "この家計簿を閉じる(&Q)", "Ctrl+Alt+Q", M::File, F::BookFiles},
    {"mnCloseWithoutDataSave", "", "", "データを保存せずに閉じる(&D)", "", M::File, F::BookFiles},

    // ---- Edit ----
    {"menuCopy", "tbCopy", "popCopy", "カーソル行から下をコピー(&C)", "Ctrl+C", M::Edit,
     F::RowEditing},
    {"menuPaste", "tbPaste", "popPaste", "カーソル位置にペースト(&P)", "Ctrl+V", M::Edit,
     F::RowEditing},
    {"menuInsert", "tbInsert", "popInsert", "カーソル位置に行を挿入(&I)    Ins", "Ins", M::Edit,
     F::RowEditing},
    {"menuDelete", "tbDelete", "popDelete", "カーソル行を削除(&D)       Del", "Del", M::Edit,
     F::RowDelete},
    {"mnUndo", "", "", "元に戻す (&U)", "Ctrl+Z", M::Edit, F::RowDelete},
    {"tbUP", "tbUP", "", "同じ日付内で選択行を上に移動 ( [Shift] + ↑ )", "Shift+Up",
     M::ToolbarOnly, F::RowEditing},
    {"tbDown", "tbDown", "", "同じ日付内で選択行を下に移動 ( [Shift] + ↓ )", "Shift+Down",
     M::ToolbarOnly, F::RowEditing},

    // ---- Function ----
    {"menuPreviousMonth", "tbGoPreviousMonth", "", "前の月を表示(&B)", "Ctrl+B", M::Function,
     F::MonthView},
    {"menuNextMonth", "tbGoNextMonth", "", "次の月を表示(&N)", "Ctrl+N", M::Function,
     F::MonthView},
    {"menuJump", "tbJumpToDate", "", "日付を指定して表示(&J)", "Ctrl+J", M::Function,
     F::MonthView},
    {"N39", "", "", "カレンダーと簡易集計の表示／非表示", "Ctrl+K", M::Function, F::MonthView},
    {"mnShowCalender", "", "", "カレンダーを表示", "", M::Hidden, F::Calendar},
    {"mnChangeCalenderSize", "", "", "カレンダーの大きさ切り替え", "Ctrl+E", M::Hidden,
     F::Calendar},
    {"menuSearch", "tbOpenSearch", "", "家計簿から情報を検索(&F)", "Ctrl+F", M::Function,
     F::Search},
    {"M1", "tbOpenMemo", "", "家計簿のメモ帳を開く(&M)", "Ctrl+M", M::Function, F::DayMemo},
    {"mnShowChart", "tbOpenGraph", "", "グラフ表示(&G)", "Ctrl+G", M::Function, F::Charts},
    {"N14", "tbMoveMoney", "", "口座移動の入力支援(&T)", "Ctrl+T", M::Function, F::Transfer},
    {"mnAdjustBalance", "tbAdjustBalance", "pmnAdjsutBalance", "帳尻合わせ（残高補正）を行う...",
     "", M::Function, F::BalanceAdjust},
    {"N17", "tbShowFuture", "", "クレジット・自動記入の入金・支払い予定を表示(&L)", "Ctrl+L",
     M::Function, F::Future},
    {"mnNewCreditReimburse", "", "pmnCreditReimburse", "リボ払いの任意返済を記入...", "",
     M::Function, F::CardMethods},
    {"mnAddNewTags", "", "", "この行に新しいタグを追加...", "", M::Function, F::Labels},
    {"mnEditTags", "", "", "この行のタグを編集...", "", M::Function, F::Labels},

    // ---- Mode: the tab pages ----
    {"mnModeInputKakeibo", "", "", "家計簿をつける(&K)", "Alt+1", M::Mode, F::MonthView},
    {"mnModeReport", "", "", "予算と実績を見る(&Y)", "Alt+2", M::Mode, F::MonthView},
    {"mnModeDivision", "", "", "費目の設定(&D)", "Alt+3", M::Mode, F::MonthView},
    {"mnModeBank", "", "", "口座の設定(&B)", "Alt+4", M::Mode, F::MonthView},
    {"mnModeCredit", "", "", "クレジットカードの設定(&C)", "Alt+5", M::Mode, F::MonthView},
    {"mnModeAuto", "", "", "自動記入の設定(&A)", "Alt+6", M::Mode, F::MonthView},
    {"mnModeHoliday", "", "", "休日の設定(&H)", "Alt+7", M::Mode, F::MonthView},

    // ---- Settings ----
    {"menuOption", "", "", "オプション(&O)", "Ctrl+O", M::Settings, F::Options},
    {"mnEditShopEntry", "", "", "お店の入力支援リストを編集(&S)", "", M::Settings, F::InputAssist},
    {"mnEditCommentEntry", "", "", "内容の入力支援リストを編集(&C)", "", M::Settings,
     F::InputAssist},
    {"mnAutoBackupOption", "", "", "自動バックアップの設定...", "", M::Settings, F::BackupOptions},
    {"mnChangeDataFolder", "", "", "家計簿データの保存場所の変更...", "", M::Settings,
     F::HostEvents},
    {"mnOpenReminderSettings", "", "", "三日坊主防止機能の設定...", "", M::Settings, F::Reminder},

    // ---- popup items of the grids ----
    {"pmnResetGridColumnSize", "", "pmnResetGridColumnSize", "家計簿画面のセル幅を初期値に戻す(&R)",
     "", M::GridPopup, F::MonthView},
    {"pmnResetCommonMemoAreaSize", "", "pmnResetCommonMemoAreaSize",
     "共通メモ欄のサイズを初期値に戻す", "", M::GridPopup, F::MonthView},
    {"pmnCopyGridAsText", "", "pmnCopyGridAsText", "表をテキスト形式でコピー", "Ctrl+C",
     M::GridPopup, F::Export},
    {"pmnChangeCreditMethod", "", "pmnChangeCreditMethod", "引き落とし・決済方式の設定...", "",
     M::GridPopup, F::CardMethods},
    {"pmnJumpToCreditTransaction", "", "pmnJumpToCreditTransaction", "引き落とし記入の行へ移動",
     "", M::GridPopup, F::Credit},
    {"pmnShowCresitTransactionDetail", "", "pmnShowCresitTransactionDetail",
     "クレジットカード引き落しの明細を表示 ( [Ctrl] + D )", "Ctrl+D", M::GridPopup, F::Credit},
    {"pmnDownPlusOne", "", "pmnDownPlusOne", "支払いを翌月に先送り", "", M::GridPopup, F::CardMethods},
    {"pmnResetDown", "", "pmnResetDown", "先送りを元に戻す", "", M::GridPopup, F::CardMethods},

    // ---- the chart drop-down ----
    {"pmnChartMonthBreakdown", "", "", "今開いている月の支出内訳グラフ", "", M::ChartDrop,
     F::Charts},
    {"pmnChartMonthly", "", "", "今年度の月次比較グラフ", "", M::ChartDrop, F::Charts},
    {"pmnChartBalances", "", "", "今年度の口座残高推移グラフ", "", M::ChartDrop, F::Charts},
    {"pmnChartYears", "", "", "年度単位での比較グラフ", "", M::ChartDrop, F::Charts},
    {"pmnReportYears", "", "", "年次比較レポート（３年分）", "", M::ChartDrop, F::Charts},
    {"pmnReportMonths", "", "", "月次比較レポート（１２ヶ月）", "", M::ChartDrop, F::Charts},
    {"pmnReportWeeks", "", "", "週次比較レポート（５週間）", "", M::ChartDrop, F::Charts},
    {"pmnReportDays", "", "", "日次比較レポート（１ヶ月分）", "", M::ChartDrop, F::Charts},
    {"pmnRecentReports", "", "", "最近表示したレポート／グラフ...", "", M::ChartDrop, F::Charts},

    // ---- Help ----
    {"menuHelpContents", "", "", "ヘルプの目次(&C)", "", M::Help, F::Help, 2},
    {"menuWhatsNew", "", "", "Orza家計簿の新機能の紹介(&N)", "", M::Help, F::Help, 12},
    {"menuInputAssistList", "", "", "入力支援機能の一覧(&L)", "", M::Help, F::Help, 32},
    {"menuKeyOperations", "", "", "覚えると便利なキー操作 (&S)", "", M::Help, F::Help, 34},
    {"menuFAQ", "", "", "よくある質問と回答[FAQ](&F)", "", M::Help, F::Help, 106},
    {"menuUninstall", "", "", "アンインストールするには(&D)", "", M::Help, F::Help, 10},
    {"menuHomePage", "", "", "Orza家計簿のホームページを見る(&H)", "", M::Help, F::HomePage},
    {"menuAbout", "", "", "バージョン情報..... (&A)", "", M::Help, F::HostEvents},

    // ---- the help drop-down of the toolbar ----
    {"pmnHelpThisScreen", "", "", "この画面の説明", "", M::HelpDrop, F::Help, 38},
    {"pmnHelpDate", "", "", "日付の入力に関するヘルプ", "", M::HelpDrop, F::Help, 18},
    {"pmnHelpShop", "", "", "お店の入力に関するヘルプ", "", M::HelpDrop, F::Help, 20},
    {"pmnHelpComment", "", "", "内容の入力に関するヘルプ", "", M::HelpDrop, F::Help, 22},
    {"pmnHelpAmount", "", "", "支出・収入の入力に関するヘルプ", "", M::HelpDrop, F::Help, 24},
    {"pmnHelpDivision", "", "", "費目の入力に関するヘルプ", "", M::HelpDrop, F::Help, 26},
    {"pmnHelpAccount", "", "", "口座の入力に関するヘルプ", "", M::HelpDrop, F::Help, 28},
    {"pmnHelpBasics", "", "", "Orza家計簿の基本的な使い方", "", M::HelpDrop, F::Help, 16},
};

} // namespace

// Returns a reference to the one static table rather than a copy. Iterating it gives the order
// written above, which callers can rely on to build menus in sequence.
const std::vector<MainCommand>& MainCommands()
{
    return kCommands;
}

// A linear scan over the table that returns the first entry whose id equals the given text exactly
// (case-sensitive). It returns nullptr when nothing matches, including for an empty id, unless
// some entry's id is empty. The returned pointer refers into the static table and must not be
// freed.
const MainCommand* FindCommand(std::string_view id)
{
    for (const MainCommand& command : kCommands) {
        if (id == command.id)
            return &command;
    }
    return nullptr;
}

// Reports whether the code behind a feature is available. Commands whose feature answers false can
// be hidden or disabled by the caller, for example menuCSVSave (Export) or
// pmnJumpToCreditTransaction (Credit). Every enumerator is listed explicitly, so adding one to
// CommandFeature without a case here falls through to the final false.
bool FeatureBuilt(CommandFeature feature)
{
    switch (feature) {
    case F::MonthView:
    case F::BookFiles:
    case F::HostEvents:
    case F::Backup:
    case F::Help:
    case F::HomePage:
    case F::Password:
    case F::RowDelete:
    case F::RowEditing:
    case F::Transfer:
    case F::Labels:
    case F::InputAssist:
    case F::CardMethods:
    case F::Import:
    case F::StartMonth:
    case F::Search:
    case F::Charts:
    case F::Print:
    case F::Options:
    case F::Calendar:
    case F::DayMemo:
    case F::BalanceAdjust:
    case F::Future:
        return true;
    // The settings dialog is offered when the window is given one; see the
    // main window.
    case F::BackupOptions:
    // Export, Credit and Reminder share the false answer with BackupOptions. The comment above
    // applies to the settings dialog only, not to these three.
    case F::Export:
    case F::Credit:
    case F::Reminder:
        return false;
    }
    // Reached only for a value outside the listed enumerators, such as an integer cast to
    // CommandFeature. Such a value counts as not built.
    return false;
}

// Gives the heading under which a menu's commands are grouped. The results are views of string
// literals, so they remain valid after the call.
std::string_view MenuCaption(CommandMenu menu)
{
    switch (menu) {
    case M::File:
        return "ファイル(&F)";
    case M::Edit:
        return "編集(&E)";
    case M::Function:
        return "機能(&U)";
    case M::Mode:
        return "表示の切り替え(&M)";
    case M::Settings:
        return "設定(&S)";
    case M::Help:
        return "ヘルプ(&H)";
    // The two drop-down groups have captions without an accelerator mark, unlike the top-level
    // menus above.
    case M::ChartDrop:
        return "グラフ表示";
    case M::HelpDrop:
        return "ヘルプ";
    // These groups have no heading of their own: grid popup items, toolbar-only buttons such as
    // tbUP, and hidden commands such as mnShowCalender. Callers get an empty view for them.
    case M::GridPopup:
    case M::ToolbarOnly:
    case M::Hidden:
        return "";
    }
    // Reached only for a value outside the listed enumerators, which gets the same empty caption
    // as the headingless groups.
    return "";
}

} // namespace orza
