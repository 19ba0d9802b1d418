/*
 * Edits the book's categories through a list on the left and name and description boxes on the
 * right. m_shown holds the row the boxes were filled from, and the confirm button's enabled state
 * stands for unsaved edits of that row. Every action first stores pending edits through Confirm,
 * then lets the book-level functions create, delete, move or store a category, and rebuilds the
 * list to select the row they report. Closing the dialog in any way confirms too.
 */
#include "ledger/ui/FrmEditCategory.h"

#include "core/OrzaBook/OrzaBook.h"
#include "ledger/ClassificationTree.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace orza {

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

} // namespace

TFrmEditCategory::TFrmEditCategory(QWidget* parent, TORZA_Book& book, Prompts& prompts)
    : QDialog(parent), m_book(book), m_prompts(prompts)
{
    setObjectName(QStringLiteral("FrmEditCategory"));
    setWindowTitle(QStringLiteral("費目カテゴリの編集"));
    auto* layout = new QHBoxLayout(this);

    auto* listGroup = new QGroupBox(QStringLiteral("費目カテゴリ一覧"), this);
    auto* listLayout = new QVBoxLayout(listGroup);
    m_list = new QListWidget(listGroup);
    m_list->setObjectName(QStringLiteral("lstCategory"));
    listLayout->addWidget(m_list);
    auto* listButtons = new QHBoxLayout;
    auto* create = new QPushButton(QStringLiteral("新規作成"), listGroup);
    auto* remove = new QPushButton(QStringLiteral("削除"), listGroup);
    auto* up = new QPushButton(QStringLiteral("↑上へ"), listGroup);
    auto* down = new QPushButton(QStringLiteral("↓下へ"), listGroup);
    for (QPushButton* button : {create, remove, up, down})
        listButtons->addWidget(button);
    listLayout->addLayout(listButtons);
    layout->addWidget(listGroup);

    auto* edit = new QVBoxLayout;
    edit->addWidget(new QLabel(QStringLiteral("費目カテゴリ："), this));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("edtCategoryName"));
    edit->addWidget(m_name);
    edit->addWidget(new QLabel(QStringLiteral("カテゴリの説明："), this));
    m_comment = new QPlainTextEdit(this);
    m_comment->setObjectName(QStringLiteral("memoCategoryComment"));
    edit->addWidget(m_comment);
    m_confirm = new QPushButton(QStringLiteral("変更内容を確定する"), this);
    m_confirm->setObjectName(QStringLiteral("btnConfirm"));
    edit->addWidget(m_confirm);
    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    edit->addWidget(close);
    layout->addLayout(edit);

    // When the current row changes while the boxes hold edits, the edits belong to m_shown, the
    // row being left, not to the new current row.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int) {
        // Leaving a category confirms what was typed for it.
        if (m_shown >= 0 && m_confirm->isEnabled()) {
            // The new row is read first because FillList clears the list and then selects this row
            // again.
            const int row = m_list->currentRow();
            const int shown = m_shown;
            StoreCategory(m_book, shown, m_name->text().toStdString(),
                          m_comment->toPlainText().toStdString());
            // FillList also shows the new row, so ShowCurrent is not called again on this path.
            FillList(row);
            return;
        }
        ShowCurrent();
    });
    connect(m_name, &QLineEdit::textChanged, this, [this] { UpdateConfirm(); });
    connect(m_comment, &QPlainTextEdit::textChanged, this, [this] { UpdateConfirm(); });
    connect(m_confirm, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(create, &QPushButton::clicked, this, [this] { CreateNew(); });
    connect(remove, &QPushButton::clicked, this, [this] { DeleteCurrent(); });
    connect(up, &QPushButton::clicked, this, [this] { MoveCurrent(true); });
    connect(down, &QPushButton::clicked, this, [this] { MoveCurrent(false); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    FillList(0);
}

void TFrmEditCategory::FillList(int select)
{
    const TORZA_Categories& categories = m_book.Classifications().Categories();
    {
        // Signals are blocked so that clearing and refilling don't fire currentRowChanged, which
        // could store edits against rows that no longer match the book.
        const QSignalBlocker blocker(m_list);
        m_list->clear();
        for (int i = 0; i < categories.Count(); ++i)
            m_list->addItem(Q(categories.At(i).CatName()));
        if (categories.Count() > 0)
            m_list->setCurrentRow(std::clamp(select, 0, categories.Count() - 1));
    }
    // ShowCurrent runs even for an empty list, setting m_shown to -1 and disabling the boxes.
    ShowCurrent();
}

void TFrmEditCategory::ShowCurrent()
{
    const TORZA_Categories& categories = m_book.Classifications().Categories();
    const int row = m_list->currentRow();
    // A row outside the book's categories, including -1 for no row, shows nothing.
    m_shown = row >= 0 && row < categories.Count() ? row : -1;
    {
        // The blockers stop UpdateConfirm from running after only one box is filled; it runs once
        // at the end against both new values.
        const QSignalBlocker nameBlocker(m_name);
        const QSignalBlocker commentBlocker(m_comment);
        m_name->setText(m_shown >= 0 ? Q(categories.At(m_shown).CatName()) : QString());
        m_comment->setPlainText(m_shown >= 0 ? Q(categories.At(m_shown).CatComment()) : QString());
    }
    m_name->setEnabled(m_shown >= 0);
    m_comment->setEnabled(m_shown >= 0);
    UpdateConfirm();
}

void TFrmEditCategory::UpdateConfirm()
{
    const TORZA_Categories& categories = m_book.Classifications().Categories();
    // m_shown is tested first so At is never reached with -1; the button is enabled only when a
    // box differs from the stored text.
    m_confirm->setEnabled(m_shown >= 0 &&
                          (m_name->text() != Q(categories.At(m_shown).CatName()) ||
                           m_comment->toPlainText() != Q(categories.At(m_shown).CatComment())));
}

void TFrmEditCategory::Confirm()
{
    // A disabled confirm button means nothing was edited, so nothing is stored.
    if (m_shown < 0 || !m_confirm->isEnabled())
        return;
    StoreCategory(m_book, m_shown, m_name->text().toStdString(), m_comment->toPlainText().toStdString());
    // The list is rebuilt so a renamed category shows its new name, and the same row stays
    // selected.
    FillList(m_shown);
}

void TFrmEditCategory::CreateNew()
{
    Confirm();
    // CreateCategory returns the new category's row, or a negative value when nothing was created,
    // in which case the list stays as it was.
    const int added = CreateCategory(m_book, m_prompts);
    if (added >= 0)
        FillList(added);
}

void TFrmEditCategory::DeleteCurrent()
{
    Confirm();
    if (m_shown >= 0 && DeleteCategory(m_book, m_prompts, m_shown) == EditResult::Done)
        FillList(m_shown);
}

void TFrmEditCategory::MoveCurrent(bool up)
{
    Confirm();
    if (m_shown < 0)
        return;
    // MoveCategory returns the category's new row, or a negative value when it didn't move.
    const int moved = MoveCategory(m_book, m_prompts, m_shown, up);
    if (moved >= 0)
        FillList(moved);
}

void TFrmEditCategory::done(int result)
{
    // done covers OK, Escape and the close button alike, so pending edits are stored however the
    // dialog ends.
    Confirm();
    QDialog::done(result);
}

} // namespace orza
