#pragma once
// Moving the data folder and the automatic-backup folder: a choice of the
// default places or a folder of one's own for each, and a button per group
// that makes the change, with or without taking the files along.

#include <QDialog>

#include <functional>
#include <string>

class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace orza {

class FileOps;
class Help;
class Prompts;
class TORZA_Books;
struct FixedFolderPaths;

class TfrmChangeDataFolder final : public QDialog {
    Q_OBJECT

public:
    static constexpr int kHelpContext = 200;

    // books: the registry, with no book open. prompts carries every question,
    // message and the folder chooser.
    TfrmChangeDataFolder(TORZA_Books& books, FileOps& files, Prompts& prompts, Help* help,
                         const FixedFolderPaths& paths, QWidget* parent = nullptr);

    // Whether Ctrl is held when a "specified" link is clicked; empty: the
    // keyboard's state.
    std::function<bool()> controlKeyDown;

    enum class Group { Data, Backup };
    enum class Choice { AllUsers, ThisUser, Specified };

    QRadioButton* Radio(Group group, Choice choice) const;
    QCheckBox* MoveFilesBox(Group group) const;
    QPushButton* ChangeButton(Group group) const;
    // The folder of a choice, ending with "/"; empty when unknown.
    std::string Folder(Group group, Choice choice) const;
    std::string CurrentFolder(Group group) const;

    // The actions of the window.
    void ClickSpecifiedLink(Group group);
    void ChangeData();
    void ChangeBackup();

private:
    struct Side {
        std::string allUsers, thisUser, specified, current;
        QRadioButton* radios[3] = {};
        QLabel* link = nullptr;
        QCheckBox* moveFiles = nullptr;
        QPushButton* change = nullptr;
    };

    Side& SideOf(Group group) { return group == Group::Data ? m_data : m_backup; }
    const Side& SideOf(Group group) const { return group == Group::Data ? m_data : m_backup; }
    Choice Checked(Group group) const;
    void Build(Group group, QWidget* box);
    void CheckInitial(Group group);
    void UpdateLink(Group group);
    void UpdateButton(Group group);

    TORZA_Books& m_books;
    FileOps& m_files;
    Prompts& m_prompts;
    Help* m_help;
    Side m_data;
    Side m_backup;
};

} // namespace orza
