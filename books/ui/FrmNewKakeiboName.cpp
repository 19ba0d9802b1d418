/*
 * Builds a modal dialog with an editable combo box of earlier names and create, cancel and help
 * buttons; after exec, Name returns the typed or chosen text passed through FitToCp932.
 */
#include "books/ui/FrmNewKakeiboName.h"

#include "core/text/Sjis.h"
#include "platform/Help.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace orza {

TfrmNewKakeiboName::TfrmNewKakeiboName(QWidget* parent, const std::vector<std::string>& choices,
                                       const std::string& initial, Help* help)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmNewKakeiboName"));
    setWindowTitle(QStringLiteral("家計簿の新規作成"));

    m_name = new QComboBox(this);
    m_name->setObjectName(QStringLiteral("cmbName"));
    m_name->setEditable(true);
    // NoInsert keeps typed text out of the list, so the choices stay exactly those passed in.
    m_name->setInsertPolicy(QComboBox::NoInsert);
    for (const std::string& choice : choices)
        m_name->addItem(QString::fromStdString(choice));
    m_name->setEditText(QString::fromStdString(initial));
    // The initial name is selected so typing replaces it at once.
    m_name->lineEdit()->selectAll();

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* create = buttons->addButton(QStringLiteral("作成"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("やめる"), QDialogButtonBox::RejectRole);
    QPushButton* helpButton = buttons->addButton(QStringLiteral("ヘルプ"), QDialogButtonBox::HelpRole);
    create->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Help is optional; with null the button does nothing.
    connect(helpButton, &QPushButton::clicked, this, [help] {
        if (help)
            help->Open(96);
    });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("新しく作成する家計簿の名前を入力してください"), this));
    layout->addWidget(m_name);
    layout->addWidget(buttons);
    m_name->setFocus();
}

std::string TfrmNewKakeiboName::Name() const
{
    // Read from the combo box's current text, so a picked choice and a typed name are treated
    // alike.
    return FitToCp932(m_name->currentText().toStdString());
}

} // namespace orza
