/*
 * Builds the ledger grid's popup menu for a row's entry and the label submenu, as plain lists of
 * captions with flags. LedgerPopupItems picks items from the entry's credit role, the withdrawal
 * info found by the card side and the creditOnly switch. Its enabled flags come from FeatureBuilt
 * checks, the clipboard's contents and whether the withdrawal date was moved. LedgerLabelSubmenu
 * lists the book's labels, checking those the entry carries, then two fixed commands.
 */
#include "ledger/LedgerPopup.h"

#include "core/OrzaBook/OrzaBook.h"
#include "ledger/CommandTable.h"
#include "ledger/LedgerCells.h"

namespace orza {

std::vector<LedgerPopupItem> LedgerPopupItems(const TORZA_Book& book, const TORZA_Item* object,
                                               const LedgerWithdrawalInfo& withdrawal, bool creditOnly)
{
    std::vector<LedgerPopupItem> items;
    if (!object)
        return items;
    using C = LedgerPopupCommand;
    const bool rowEditing = FeatureBuilt(CommandFeature::RowEditing);
    const bool credit = FeatureBuilt(CommandFeature::Credit);
    const bool cardMethods = FeatureBuilt(CommandFeature::CardMethods);
    const CreditKind kind = object->CreditRole();

    if (!creditOnly) {
        items.push_back({C::Labels, "タグ編集...", FeatureBuilt(CommandFeature::Labels)});
        items.push_back({C::CopyBelow, "この行から下のデータをコピー", rowEditing});
        // Paste needs row editing and a clipboard holding entries; a null clipboard counts as
        // empty.
        const bool hasCopies = book.Clipboard() && !book.Clipboard()->Empty();
        items.push_back({C::PasteHere, "ここにコピーしたデータを挿入", rowEditing && hasCopies});
        items.push_back({C::InsertRow, "ここに一行挿入", rowEditing});
        items.push_back({C::DeleteRow, "この行を削除", rowEditing});
    }
    const bool revolvingPayment = IsRevolvingPayment(kind);
    items.push_back({C::RevolvingPayment,
                     revolvingPayment ? "リボ払いの返済金額を変更する..." : "リボ払いの任意返済を記入...",
                     cardMethods});
    // A card-link click on a revolving payment row gets only the revolving item.
    if (creditOnly && revolvingPayment)
        return items;
    if (IsCardPurchase(kind)) {
        items.push_back({C::ChangeCardMethod, "クレジット支払方法の変更（一括、分割、リボ）...", cardMethods});
        items.push_back({C::PostponeWithdrawal, "このクレジット引き落としを先送りする", cardMethods});
        items.push_back({C::ResetWithdrawalDate, "クレジット引き落とし日の変更を元に戻す",
                         cardMethods && withdrawal.dateMoved});
        // A card purchase always gets a jump item, but it is enabled only when a withdrawal with a
        // nonzero date is known; otherwise a disabled note takes its place.
        if (kind == CreditKind::PendingPurchase)
            items.push_back({C::JumpToWithdrawal, "** ver2.22以前で記入された引き落し先は検索できません **", false});
        else if (!withdrawal.withdrawal || withdrawal.withdrawal->Date() == 0)
            items.push_back({C::JumpToWithdrawal, "** 引き落し先が見つかりません **", false});
        else
            items.push_back({C::JumpToWithdrawal,
                             LedgerCells::FullDate(withdrawal.withdrawal->Date()) + "の引き落し記入にジャンプ",
                             credit});
    }
    if (kind == CreditKind::LumpSumPayment || kind == CreditKind::OldWithdrawal)
        items.push_back({C::WithdrawalDetail, "この引き落とし記入の明細を表示...", credit});
    if (!creditOnly)
        items.push_back({C::BalanceAdjust, "ここに帳尻合わせ記入をする...", FeatureBuilt(CommandFeature::BalanceAdjust)});
    return items;
}

std::vector<LedgerLabelItem> LedgerLabelSubmenu(const TORZA_Book& book, const TORZA_Item& entry)
{
    std::vector<LedgerLabelItem> items;
    // Null and deleted labels are skipped, and the rest keep the order of the book's label list.
    for (const TORZA_Label* label : book.Labels().Items()) {
        if (!label || label->Deleted())
            continue;
        items.push_back({label->Name(), entry.Labels().Contains(label), label->LabelId()});
    }
    items.push_back({"新しいタグを追加...", false, 0});
    items.push_back({"タグの編集画面を開く...", false, 0});
    return items;
}

} // namespace orza
