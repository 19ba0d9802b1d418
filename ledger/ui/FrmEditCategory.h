#pragma once
// "費目カテゴリの編集": the book's spending categories with their names and
// descriptions. Pending edits are confirmed before any other action and
// when the editor closes.

#include <QDialog>

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

namespace orza {

class Prompts;
class TORZA_Book;

class TFrmEditCategory final : public QDialog {
public:
    TFrmEditCategory(QWidget* parent, TORZA_Book& book, Prompts& prompts);

    QListWidget* List() const { return m_list; }
    QLineEdit* NameEdit() const { return m_name; }
    QPlainTextEdit* CommentEdit() const { return m_comment; }
    QPushButton* ConfirmButton() const { return m_confirm; }

    void CreateNew();
    void DeleteCurrent();
    void MoveCurrent(bool up);
    // Stores the edited name and description of the current category.
    void Confirm();

protected:
    void done(int result) override;

private:
    void FillList(int select);
    void ShowCurrent();
    void UpdateConfirm();

    TORZA_Book& m_book;
    Prompts& m_prompts;
    QListWidget* m_list = nullptr;
    QLineEdit* m_name = nullptr;
    QPlainTextEdit* m_comment = nullptr;
    QPushButton* m_confirm = nullptr;
    int m_shown = -1; // the category the edit boxes show
};

} // namespace orza
