/*
 * Implements Prompts with Qt dialogs: messages go through ShowMessageDialog, text input through
 * QInputDialog, and file and folder choices through QFileDialog. Every dialog is parented by
 * Owner(), which prefers the widget given at construction while it still exists, then the active
 * modal widget, then the active window. Each chooser returns std::nullopt when the dialog is not
 * accepted or nothing was selected. The local Q and S helpers convert between std::string and
 * QString at every boundary.
 */
#include "platform/qt/QtPrompts.h"

#include "platform/qt/MessageDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QStringList>

namespace orza {

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string S(const QString& text)
{
    return text.toStdString();
}

} // namespace

QtPrompts::QtPrompts(QWidget* owner, Help* help) : m_owner(owner), m_help(help) {}

QWidget* QtPrompts::Owner() const
{
    // m_owner is a QPointer, so a destroyed owner reads as null here and falls through to the
    // modal or active window instead of leaving a dangling parent.
    if (m_owner)
        return m_owner.data();
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

int QtPrompts::MessageDialog(const std::string& text, MsgType type, int buttons,
                             int defaultButton, int helpContext)
{
    return ShowMessageDialog(Owner(), Q(text), type, buttons, defaultButton, helpContext, m_help);
}

int QtPrompts::PlatformMessage(const std::string& text, MsgType type, int buttons)
{
    // Unlike MessageDialog, this passes no default button, help context or Help object.
    return ShowMessageDialog(Owner(), Q(text), type, buttons, 0, 0, nullptr);
}

std::optional<std::string> QtPrompts::InputText(const std::string& caption,
                                                const std::string& label,
                                                const std::string& initial, bool masked)
{
    QInputDialog dialog(Owner());
    dialog.setWindowTitle(Q(caption));
    dialog.setLabelText(Q(label));
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setTextEchoMode(masked ? QLineEdit::Password : QLineEdit::Normal);
    dialog.setTextValue(Q(initial));
    dialog.setOkButtonText(QStringLiteral("OK"));
    // Both button captions are set here rather than left to Qt's locale.
    dialog.setCancelButtonText(QStringLiteral("キャンセル"));
    // A cancelled or closed dialog gives std::nullopt, so the caller can tell it apart from an
    // accepted empty string.
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return S(dialog.textValue());
}

QString QtPrompts::FilterText(const std::vector<FileFilter>& filters)
{
    QStringList parts;
    for (const auto& f : filters) {
        QString patterns = Q(f.patterns);
        // Qt separates patterns within one filter by spaces; simplified() collapses the runs a ";
        // " separator leaves, e.g. "*.ofx; *.OFX" becomes "*.ofx *.OFX".
        patterns.replace(u';', u' ');
        parts << Q(f.description) + QStringLiteral(" (") + patterns.simplified() + u')';
    }
    return parts.join(QStringLiteral(";;"));
}

std::optional<std::string> QtPrompts::OpenFileName(const std::string& title,
                                                   const std::string& folder,
                                                   const std::vector<FileFilter>& filters)
{
    QFileDialog dialog(Owner(), Q(title), Q(folder), FilterText(filters));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return S(dialog.selectedFiles().constFirst());
}

std::optional<std::string> QtPrompts::SaveFileName(const std::string& title,
                                                   const std::string& suggested,
                                                   const std::vector<FileFilter>& filters)
{
    QFileDialog dialog(Owner(), Q(title), Q(suggested), FilterText(filters));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A name typed without an extension gets the first filter's.
    if (!filters.empty()) {
        // Example: "*.ofx;*.OFX" gives "*.ofx", which has a single asterisk at the start, so the
        // suffix is "ofx". "*.*" is rejected because its last asterisk is at 2, and "*" because it
        // lacks "*.".
        QString first = Q(filters.front().patterns).section(u';', 0, 0).trimmed();
        if (first.startsWith(QStringLiteral("*.")) && first.lastIndexOf(u'*') == 0)
            dialog.setDefaultSuffix(first.mid(2));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return S(dialog.selectedFiles().constFirst());
}

std::optional<std::string> QtPrompts::ChooseFolder(const std::string& title,
                                                   const std::string& start)
{
    // path is in-out for BrowseForFolder and is only overwritten when the dialog is accepted.
    QString path = Q(start);
    if (!BrowseForFolder(Owner(), Q(title), path))
        return std::nullopt;
    return S(path);
}

void QtPrompts::Beep()
{
    QApplication::beep();
}

bool BrowseForFolder(QWidget* parent, const QString& title, QString& path)
{
    QFileDialog dialog(parent, title, path);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    QString chosen = dialog.selectedFiles().constFirst();
    // Trailing slashes are stripped but a lone "/" is kept, since size must stay above 1;
    // "/home/user//" becomes "/home/user".
    while (chosen.size() > 1 && chosen.endsWith(u'/'))
        chosen.chop(1);
    path = chosen;
    return true;
}

} // namespace orza
