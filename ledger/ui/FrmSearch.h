#pragma once
// The day memo search: finds the next day memo holding a text within a span
// of months, forwards or backwards, and tells its owner each day found.

#include <QDialog>

#include <functional>
#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace orza {

class MemoSearch;
class Prompts;
class TORZA_Book;

class TfrmSearch final : public QDialog {
    Q_OBJECT

public:
    TfrmSearch(TORZA_Book& book, Prompts* prompts, QWidget* parent = nullptr);
    ~TfrmSearch() override;

    std::function<void(int year, int month, int day)> OnFound;

    // "検索する": starts over from the span's first (or last) month.
    void StartSearch();
    // "次を検索": the next day after the last one found.
    void SearchNext();

    QLineEdit* SearchWord() const { return m_word; }
    QPushButton* SearchButton() const { return m_search; }
    QPushButton* NextButton() const { return m_next; }
    QComboBox* FromYear() const { return m_fromYear; }
    QComboBox* FromMonth() const { return m_fromMonth; }
    QComboBox* ToYear() const { return m_toYear; }
    QComboBox* ToMonth() const { return m_toMonth; }
    QComboBox* Order() const { return m_order; }

private:
    void ClampSpan(QComboBox* year, QComboBox* month);

    TORZA_Book& m_book;
    Prompts* m_prompts;
    std::unique_ptr<MemoSearch> m_state;
    QComboBox* m_fromYear = nullptr;
    QComboBox* m_fromMonth = nullptr;
    QComboBox* m_toYear = nullptr;
    QComboBox* m_toMonth = nullptr;
    QComboBox* m_order = nullptr;
    QLineEdit* m_word = nullptr;
    QPushButton* m_search = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_back = nullptr;
};

} // namespace orza
