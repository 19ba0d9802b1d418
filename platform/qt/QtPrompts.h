#pragma once
// Prompts for the windows: the Japanese message dialog, Qt's input box and
// file choosers, the desktop's beep.

#include "platform/Prompts.h"

#include <QPointer>
#include <QString>
#include <QWidget>

namespace orza {

class Help;

class QtPrompts final : public Prompts {
public:
    // Dialogs are owned by `owner` while it lives, else by the active window.
    explicit QtPrompts(QWidget* owner = nullptr, Help* help = nullptr);

    void SetOwner(QWidget* owner) { m_owner = owner; }
    void SetHelp(Help* help) { m_help = help; }

    int MessageDialog(const std::string& text, MsgType type, int buttons, int defaultButton,
                      int helpContext) override;
    int PlatformMessage(const std::string& text, MsgType type, int buttons) override;
    std::optional<std::string> InputText(const std::string& caption, const std::string& label,
                                         const std::string& initial, bool masked) override;
    std::optional<std::string> OpenFileName(const std::string& title, const std::string& folder,
                                            const std::vector<FileFilter>& filters) override;
    std::optional<std::string> SaveFileName(const std::string& title,
                                            const std::string& suggested,
                                            const std::vector<FileFilter>& filters) override;
    std::optional<std::string> ChooseFolder(const std::string& title,
                                            const std::string& start) override;
    void Beep() override;

    // "OFXファイル (*.ofx *.OFX);;..." from the model's filters.
    static QString FilterText(const std::vector<FileFilter>& filters);

private:
    QWidget* Owner() const;

    QPointer<QWidget> m_owner;
    Help* m_help = nullptr;
};

// The folder chooser: only folders, starting at `path`. On OK `path` becomes
// the chosen folder without a trailing separator and the result is true.
bool BrowseForFolder(QWidget* parent, const QString& title, QString& path);

} // namespace orza
