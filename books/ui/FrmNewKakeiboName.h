#pragma once
// Asks for the name of a new book. The choices are folders of books deleted
// earlier, so that one can be brought back by its name.

#include <QDialog>

#include <string>
#include <vector>

class QComboBox;

namespace orza {

class Help;

class TfrmNewKakeiboName final : public QDialog {
    Q_OBJECT

public:
    TfrmNewKakeiboName(QWidget* parent, const std::vector<std::string>& choices,
                       const std::string& initial, Help* help);

    std::string Name() const;
    QComboBox* NameBox() const { return m_name; }

private:
    QComboBox* m_name = nullptr;
};

} // namespace orza
