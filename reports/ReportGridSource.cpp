/*
 * Presents a ReportTable through the grid interface. Grid columns 0 to 3 show group, item and
 * category text, and later columns map through ColumnAt onto a report column and sub-column whose
 * figures come from the table. Hints list the entries behind a figure via DetailTextLines, but
 * none are given after MarkStale until Rebuild runs. Budget edits pass through BudgetCellAccessOf
 * in BeginEdit, are prefilled by EditText and saved by BudgetCommands in CommitEdit, after which
 * OnBudgetChanged lets the owner refresh.
 */
#include "reports/ReportGridSource.h"

#include "core/OrzaBook/OrzaBook.h"
#include "core/OrzaClassification.h"
#include "core/OrzaCurrency.h"
#include "core/OrzaMoney.h"
#include "platform/Prompts.h"

#include <algorithm>
#include <cstdio>

namespace orza {

namespace {

// Only the three markup characters are replaced; quotes pass through, so the result suits element
// text but not attribute values.
std::string Escape(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '&')
            out += "&amp;";
        else
            out += c;
    }
    return out;
}

} // namespace

ReportGridSource::ReportGridSource(TORZA_Book& book, const TORZA_ReportSet& set, BudgetCommands& budgets,
                                   Prompts* prompts)
    : m_book(book), m_set(set), m_budgets(budgets), m_prompts(prompts)
{
    // The table is built at once, so every accessor can dereference m_table without a null check.
    m_table = std::make_unique<ReportTable>(m_book, m_set);
}

void ReportGridSource::Rebuild()
{
    // The new table reflects the current book, so hints are allowed again before the grid is told
    // to redraw.
    m_stale = false;
    m_table = std::make_unique<ReportTable>(m_book, m_set);
    NotifyChanged();
}

const ReportRow* ReportGridSource::RowAt(int row) const
{
    if (row < 0 || row >= static_cast<int>(m_table->Rows().size()))
        return nullptr;
    return &m_table->Rows()[static_cast<std::size_t>(row)];
}

std::optional<ReportColumnRef> ReportGridSource::ColumnAt(int column) const
{
    // Grid columns after the fixed ones count from zero; with four fixed columns, grid column 4 is
    // table column 0.
    const int index = column - m_table->FixedColumns();
    if (index < 0 || index >= static_cast<int>(m_table->Columns().size()))
        return std::nullopt;
    return m_table->Columns()[static_cast<std::size_t>(index)];
}

TYearMonth ReportGridSource::MonthAt(int column) const
{
    const std::optional<ReportColumnRef> ref = ColumnAt(column);
    // The total column (negative index) and cells outside the table fall back to the first column;
    // a set with no columns uses the book period of FromDt.
    const int index = ref && ref->column >= 0 ? ref->column : 0;
    if (index < m_set.Count())
        return m_set.Column(index).Month;
    return m_book.PeriodOf(m_set.Param.FromDt);
}

int ReportGridSource::RowCount() const
{
    return static_cast<int>(m_table->Rows().size());
}

int ReportGridSource::ColumnCount() const
{
    return m_table->ColumnCount();
}

GridCell ReportGridSource::Cell(int row, int column) const
{
    GridCell cell;
    const ReportRow* r = RowAt(row);
    if (!r)
        return cell;
    switch (column) {
    case 0:
        cell.html = Escape(r->group);
        cell.bold = true;
        return cell;
    case 1:
        cell.html = Escape(r->item);
        // Income classifications are written in blue to set them apart from expense rows.
        if (r->classification && r->income)
            cell.fontColour = 0x0000CC;
        return cell;
    case 2:
        if (!m_table->Rows().empty() && r->kind == ReportRowKind::Classification && !r->categoryObject)
            cell.html = "<a href=\"category\">未設定</a>";
        else
            cell.html = Escape(r->category);
        return cell;
    case 3:
        return cell;
    default:
        break;
    }
    const std::optional<ReportColumnRef> ref = ColumnAt(column);
    if (!ref)
        return cell;
    const ReportCell figure = m_table->Cell(row, *ref);
    cell.html = Escape(figure.text);
    cell.alignment = GridAlign::Right;
    cell.bold = figure.bold;
    if (figure.textColour >= 0)
        cell.fontColour = static_cast<std::uint32_t>(figure.textColour);
    if (figure.background >= 0)
        cell.background = static_cast<std::uint32_t>(figure.background);
    // A heat bar overrides any background colour the figure asked for.
    if (figure.bar > 0)
        cell.background = static_cast<std::uint32_t>(HeatColour(figure.bar));
    // Only budget sub-columns open an editor; hints go to the other figure cells of
    // classification, unclassified and category rows.
    cell.editable = ref->sub == SubColumn::Budget;
    if (ref->sub != SubColumn::Budget && (r->kind == ReportRowKind::Classification ||
                                          r->kind == ReportRowKind::Unclassified || r->kind == ReportRowKind::Category))
        cell.hint = FigureHint(row, column);
    return cell;
}

std::string ReportGridSource::HeaderHtml(int column) const
{
    if (column < m_table->FixedColumns())
        return Escape(m_table->FixedHeading(column));
    const std::optional<ReportColumnRef> ref = ColumnAt(column);
    if (!ref)
        return {};
    // The sub-heading is inserted after the line break without escaping, so it is used as markup.
    return Escape(m_table->ColumnTitle(ref->column)) + "<br>" + m_table->SubHeading(ref->sub);
}

int ReportGridSource::ColumnWidth(int column) const
{
    switch (column) {
    case 0:
        return 70;
    case 1:
        return 150;
    case 2:
        // The category column gets real width only when the table has more than three fixed
        // columns.
        return m_table->FixedColumns() > 3 ? 70 : 10;
    case 3:
        return 10;
    default:
        return 80;
    }
}

std::string ReportGridSource::FigureHint(int row, int column) const
{
    // The entries of a stale report may be gone: no hint until it is rebuilt.
    if (m_stale)
        return {};
    const ReportRow* r = RowAt(row);
    const std::optional<ReportColumnRef> ref = ColumnAt(column);
    if (!r || !ref)
        return {};
    const TORZA_Report& report = m_table->ReportOf(ref->column);
    std::vector<std::string> lines;
    std::size_t total = 0;
    // The unclassified bucket lists its own entries only; a classification also lists those of its
    // analysed children, and any other row gets no hint.
    if (r->kind == ReportRowKind::Unclassified)
        lines = DetailTextLines(m_book, report, nullptr, false, kHintLines, &total);
    else if (r->classification)
        lines = DetailTextLines(m_book, report, r->classification, true, kHintLines, &total);
    else
        return {};
    const std::string title = ref->column >= 0 ? m_table->ColumnTitle(ref->column) : std::string("期間合計");
    std::string hint = "<b>" + Escape(r->classification ? r->classification->Name() : r->item) + "</b> " +
                       Escape(title) + "<br>";
    for (const std::string& line : lines)
        hint += line + "<br>";
    // With 20 entries and 15 lines shown, the hint ends with "...その他5件".
    if (total > lines.size()) {
        char more[64];
        std::snprintf(more, sizeof more, "...その他%d件", static_cast<int>(total - lines.size()));
        hint += std::string(more) + "<br>";
    }
    return hint + "（右クリックで明細を表示...）";
}

bool ReportGridSource::BeginEdit(int row, int column)
{
    const ReportRow* r = RowAt(row);
    const std::optional<ReportColumnRef> ref = ColumnAt(column);
    if (!r || !ref)
        return false;
    // Only an editable cell on a classification row opens the editor; every other case refuses,
    // showing a message when prompts are available.
    switch (BudgetCellAccessOf(m_set.Param, *r, *ref)) {
    case BudgetCellAccess::Editable:
        return r->classification != nullptr;
    case BudgetCellAccess::Computed:
        if (m_prompts)
            m_prompts->Message(kBudgetComputedMessage, MsgType::Error, Btn::OK);
        return false;
    case BudgetCellAccess::Unclassified:
        if (m_prompts)
            m_prompts->Message(kBudgetUnclassifiedMessage, MsgType::Error, Btn::OK);
        return false;
    case BudgetCellAccess::NotMonthly:
        // Even after Yes the edit is refused; the switch happens through OnSwitchToMonthly and the
        // user types again in the monthly report.
        if (m_prompts && m_prompts->Message(kBudgetSwitchToMonthly, MsgType::Confirmation, Btn::YesNo) == Mr::Yes &&
            OnSwitchToMonthly)
            OnSwitchToMonthly();
        return false;
    case BudgetCellAccess::NotBudget:
        return false;
    }
    return false;
}

std::string ReportGridSource::EditText(int row, int column) const
{
    const ReportRow* r = RowAt(row);
    const std::optional<ReportColumnRef> ref = ColumnAt(column);
    if (!r || !ref)
        return {};
    const Amount budget = m_table->Figure(*r, ref->column).budget;
    // A zero budget opens as an empty field rather than "0".
    return budget == 0 ? std::string() : FormatAmount(budget);
}

bool ReportGridSource::CommitEdit(int row, int column, const std::string& text)
{
    const ReportRow* r = RowAt(row);
    const std::optional<ReportColumnRef> ref = ColumnAt(column);
    if (!r || !ref || !r->classification)
        return false;
    const int code = m_table->Currency() ? m_table->Currency()->NumericCode() : -1;
    // The budget is stored for the month in which the cell's column starts; on failure no change
    // callback runs.
    if (!m_budgets.EditCell(MonthAt(column), *r->classification, code, text))
        return false;
    if (OnBudgetChanged)
        OnBudgetChanged();
    return true;
}

} // namespace orza
