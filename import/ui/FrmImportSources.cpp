/*
 * Provides the windows where an import begins: the source chooser, the card-reader settings
 * dialog, the phone import window and its account picker. Each chooser button or settings link
 * goes through Choose, which stores the choice and ends the dialog, so the caller reads Choice()
 * after exec() returns. The phone button runs TfrmImport_iPhone modally. It writes changed
 * addresses back to the book and, when a statement was downloaded, ends the chooser as a File
 * choice with FileName() set. EditReaderSettings loads one card kind's stored reader settings into
 * TFrmExternamApp and writes them back only on OK.
 */
#include "import/ui/FrmImportSources.h"

#include "core/OrzaBook/OrzaBook.h"
#include "core/text/Sjis.h"
#include "import/PhoneImport.h"
#include "platform/FileOps.h"
#include "platform/Help.h"
#include "platform/Http.h"
#include "platform/Prompts.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace orza {

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

std::string Trim(std::string text)
{
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20)
        text.pop_back();
    std::size_t start = 0;
    while (start < text.size() && static_cast<unsigned char>(text[start]) <= 0x20)
        ++start;
    return text.substr(start);
}

} // namespace

// ---- source chooser -------------------------------------------------------------

TFrmImportOB::TFrmImportOB(QWidget* parent, TORZA_Book& book, const ImportServices& services)
    : QDialog(parent), m_book(book), m_services(services)
{
    setWindowTitle(QStringLiteral("取引き履歴のインポート"));
    setObjectName(QStringLiteral("FrmImportOB"));
    auto* layout = new QVBoxLayout(this);
    // Adds a button with a description label under it and returns the button so the caller can
    // disable it. The label always gets a "help" link appended. Descriptions may also carry their
    // own "app-edy" or "app-sf" link, and those open the reader settings through Choose.
    auto addChoice = [&](const char* name, const char* title, const QString& description, int helpContext,
                         auto action) {
        auto* button = new QPushButton(QString::fromUtf8(title), this);
        button->setObjectName(QString::fromUtf8(name));
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QPushButton::clicked, this, action);
        layout->addWidget(button);
        auto* text = new QLabel(description + QStringLiteral(" <a href=\"help\">詳しい説明&gt;&gt;</a>"), this);
        text->setWordWrap(true);
        // helpContext is captured by value because this handler runs long after the constructor's
        // locals are gone. The help link does nothing when no help service was given.
        connect(text, &QLabel::linkActivated, this, [this, helpContext](const QString& link) {
            if (link == QStringLiteral("help")) {
                if (m_services.help)
                    m_services.help->Open(helpContext);
            } else if (link == QStringLiteral("app-edy")) {
                Choose(ImportSource::EdySettings);
            } else if (link == QStringLiteral("app-sf")) {
                Choose(ImportSource::SfCardSettings);
            }
        });
        layout->addWidget(text);
        return button;
    };
    addChoice("btnFile", "オンラインバンキングの明細、その他ファイルからインポート",
              QStringLiteral("OFX形式、あぐりっぱ、CSVファイルからインポートします。対応形式は以下の通りです。<br>"
                             "・OFX形式（Microsoft Money形式）　←この形式が選べる場合はこれがベストです。<br>"
                             "・あぐりっぱCSVファイル<br>"
                             "・CSVファイル（ジャパンネット銀行、楽天銀行（イーバンク）、CITIBANK（シティバンク）<br>"
                             "  セゾンカード、みんなの家計簿、その他）"),
              210, [this] { Choose(ImportSource::File); });
    // The Edy and SF card buttons need a process runner to start the reader program. The file and
    // FeliCa2Money buttons stay enabled regardless.
    const bool readers = m_services.runner != nullptr;
    addChoice("btnEdy", "Edy（エディ）の履歴をインポート",
              QStringLiteral("カード読み取りプログラムでEdyの履歴を読み取ります（FeliCaリーダー「PaSoRi」が必要です）。"
                             " <a href=\"app-edy\">設定...</a>"),
              220, [this] { Choose(ImportSource::Edy); })
        ->setEnabled(readers);
    addChoice("btnSf", "SFカード（Suica/ICOCA/PiTaPa/PASMO等）の履歴をインポート",
              QStringLiteral("カード読み取りプログラムでSFカードの履歴を読み取ります（FeliCaリーダー「PaSoRi」が必要です）。"
                             " <a href=\"app-sf\">設定...</a>"),
              220, [this] { Choose(ImportSource::SfCard); })
        ->setEnabled(readers);
    addChoice("btnFelica2Money", "Felica2Moneyの履歴をインポート(nanaco/WAON/その他Felica系/各種CSV)",
              QStringLiteral("Felica2Moneyで読み取った記録をインポートします。"), 220,
              [this] { Choose(ImportSource::FeliCa2Money); });
    // The phone import downloads over HTTP, so it is disabled when no Http service was supplied.
    addChoice("btnPhone", "iPhone   などから直接インポート",
              QStringLiteral("スマートフォンの家計簿アプリから直接インポートします。"), 230,
              [this] { OpenPhoneImport(); })
        ->setEnabled(m_services.http != nullptr);

    auto* buttons = new QHBoxLayout;
    auto* help = new QPushButton(QStringLiteral("ヘルプ"), this);
    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    buttons->addWidget(help);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(help, &QPushButton::clicked, this, [this] {
        if (m_services.help)
            m_services.help->Open(205);
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

// m_choice is set before done() so Choice() is valid once exec() returns. The two settings choices
// end with kShowChooserAgain (4), not Accepted (1) or Rejected (0), which lets the caller tell
// them from a real source pick.
void TFrmImportOB::Choose(ImportSource choice)
{
    m_choice = choice;
    if (choice == ImportSource::EdySettings || choice == ImportSource::SfCardSettings)
        done(kShowChooserAgain);
    else
        done(QDialog::Accepted);
}

void TFrmImportOB::OpenPhoneImport()
{
    // The phone window starts with the addresses stored in the book.
    TfrmImport_iPhone phone(this, m_book.CashFlowSource(), m_book.ComptaSource(), m_services);
    phone.exec();
    if (phone.CashFlowAddress() != m_book.CashFlowSource() || phone.ComptaAddress() != m_book.ComptaSource()) {
        m_book.SetCashFlowSource(phone.CashFlowAddress());
        m_book.SetComptaSource(phone.ComptaAddress());
        m_book.MarkChanged();
    }
    // A non-empty file name means the phone window downloaded a statement. The chooser then closes
    // as a File import, and FileName() carries the path.
    if (!phone.FileName().empty()) {
        m_fileName = phone.FileName();
        Choose(ImportSource::File);
    }
}

// ---- reader settings ------------------------------------------------------------

ReaderSettings ReaderSettingsOf(const CardReaderSettings& stored, CardKind kind)
{
    // SfCard uses the Suica fields, and every other kind uses the Edy fields. The brace order is
    // program, data option, ID option.
    if (kind == CardKind::SfCard)
        return {stored.SuicaReader, stored.SuicaReaderOpt, stored.SuicaReaderOptID};
    return {stored.EdyReader, stored.EdyReaderOpt, stored.EdyReaderOptID};
}

void StoreReaderSettings(CardReaderSettings& stored, CardKind kind, const ReaderSettings& settings)
{
    // Mirrors ReaderSettingsOf, so a kind's settings are stored in the same fields they are read
    // from.
    if (kind == CardKind::SfCard) {
        stored.SuicaReader = settings.program;
        stored.SuicaReaderOpt = settings.dataOption;
        stored.SuicaReaderOptID = settings.idOption;
    } else {
        stored.EdyReader = settings.program;
        stored.EdyReaderOpt = settings.dataOption;
        stored.EdyReaderOptID = settings.idOption;
    }
}

TFrmExternamApp::TFrmExternamApp(QWidget* parent, CardKind kind, const ReaderSettings& settings,
                                 Prompts& prompts)
    : QDialog(parent), m_kind(kind), m_prompts(prompts)
{
    const QString card = kind == CardKind::SfCard ? QStringLiteral("SFカード（Suica/ICOCA/PiTaPa等）")
                                                  : QStringLiteral("Edy");
    setWindowTitle(QStringLiteral("外部ソフトウエアの設定") + QStringLiteral(" (") + card + QStringLiteral(")"));
    setObjectName(QStringLiteral("FrmExternamApp"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(card + QStringLiteral("を読み込む為の外部アプリケーションを指定してください。"), this));
    auto* row = new QHBoxLayout;
    m_program = new QLineEdit(Q(settings.program), this);
    m_program->setObjectName(QStringLiteral("edtProgram"));
    auto* browse = new QPushButton(QStringLiteral("参照..."), this);
    row->addWidget(m_program, 1);
    row->addWidget(browse);
    layout->addLayout(row);
    layout->addWidget(new QLabel(card + QStringLiteral("の情報を読み取るためのコマンドラインオプション："), this));
    m_dataOption = new QLineEdit(Q(settings.dataOption), this);
    m_dataOption->setObjectName(QStringLiteral("edtDataOption"));
    layout->addWidget(m_dataOption);
    layout->addWidget(new QLabel(card + QStringLiteral("のカードID情報を読み取るためのオプション（必要な場合のみ）："), this));
    m_idOption = new QLineEdit(Q(settings.idOption), this);
    m_idOption->setObjectName(QStringLiteral("edtIdOption"));
    layout->addWidget(m_idOption);
    auto* box = new QDialogButtonBox(this);
    box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    box->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    layout->addWidget(box);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(browse, &QPushButton::clicked, this, [this] { Browse(); });
}

ReaderSettings TFrmExternamApp::Settings() const
{
    // Returns the three box texts as typed, untrimmed, in the same order that ReaderSettingsOf
    // builds.
    return {m_program->text().toStdString(), m_dataOption->text().toStdString(), m_idOption->text().toStdString()};
}

void TFrmExternamApp::Browse()
{
    // Cancelling the file prompt leaves all three boxes unchanged.
    const auto chosen = m_prompts.OpenFileName("外部アプリケーションの選択", "",
                                               {{"Windows実行形式ファイル", "*.exe"}, {"All Files", "*"}});
    if (!chosen)
        return;
    m_program->setText(Q(*chosen));
    ReaderSettings known;
    // When the chosen program is one KnownReaderOptions recognises for this card kind, both option
    // boxes are overwritten with its options. Otherwise the user's options are kept.
    if (KnownReaderOptions(m_kind, *chosen, known)) {
        m_dataOption->setText(Q(known.dataOption));
        m_idOption->setText(Q(known.idOption));
    }
}

bool EditReaderSettings(QWidget* parent, CardKind kind, const ImportServices& services)
{
    // Without a settings store, edits go into this function-local static. They persist for the
    // rest of the process and are shared by every call.
    static CardReaderSettings runOnly;
    CardReaderSettings& stored = services.readers ? *services.readers : runOnly;
    // services.prompts is dereferenced here, so it must not be null.
    TFrmExternamApp window(parent, kind, ReaderSettingsOf(stored, kind), *services.prompts);
    if (window.exec() != QDialog::Accepted)
        return false;
    // Settings are stored only on OK, and the return value reports whether that happened.
    StoreReaderSettings(stored, kind, window.Settings());
    return true;
}

// ---- phone import -------------------------------------------------------------

TfrmImport_iPhone::TfrmImport_iPhone(QWidget* parent, const std::string& cashFlowAddress,
                                     const std::string& comptaAddress, const ImportServices& services)
    : QDialog(parent), m_services(services)
{
    setWindowTitle(QStringLiteral("iPhoneその他スマートフォンからのインポート"));
    setObjectName(QStringLiteral("frmImport_iPhone"));
    auto* layout = new QFormLayout(this);
    auto addApp = [&](const char* caption, QLineEdit*& box, const std::string& address, auto action) {
        box = new QLineEdit(Q(address.empty() ? std::string("http://") : address), this);
        auto* button = new QPushButton(QStringLiteral("インポート"), this);
        auto* row = new QHBoxLayout;
        row->addWidget(box, 1);
        row->addWidget(button);
        layout->addRow(QString::fromUtf8(caption), row);
        connect(button, &QPushButton::clicked, this, action);
        // Pressing Enter in the address box runs the same import as the button.
        connect(box, &QLineEdit::returnPressed, this, action);
    };
    addApp("CashFlow", m_cashFlow, cashFlowAddress, [this] { ImportCashFlow(); });
    addApp("iCompta", m_compta, comptaAddress, [this] { ImportCompta(); });
    m_cashFlow->setObjectName(QStringLiteral("edtCashFlow"));
    m_compta->setObjectName(QStringLiteral("edtCompta"));
    auto* other = new QPushButton(QStringLiteral("インポート"), this);
    layout->addRow(QStringLiteral("その他"), other);
    connect(other, &QPushButton::clicked, this, [this] {
        m_services.prompts->PlatformMessage("この機能はまだ利用できません。", MsgType::Information, Btn::OK);
    });
    auto* close = new QPushButton(QStringLiteral("閉じる"), this);
    layout->addRow(close);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // The default picker shows TfrmSelectAccount modally and returns nullopt on cancel, which ends
    // the iCompta import without a message.
    chooseAccount = [this](const std::vector<std::string>& accounts) -> std::optional<std::string> {
        TfrmSelectAccount select(this, accounts);
        if (select.exec() != QDialog::Accepted)
            return std::nullopt;
        return select.Chosen();
    };
}

std::string TfrmImport_iPhone::CashFlowAddress() const
{
    // Both address getters trim, so the book comparison and the download ignore surrounding
    // blanks.
    return Trim(m_cashFlow->text().toStdString());
}

std::string TfrmImport_iPhone::ComptaAddress() const
{
    return Trim(m_compta->text().toStdString());
}

bool TfrmImport_iPhone::WriteWorkFile(const std::string& name, const std::string& bytes, std::string& path)
{
    std::error_code error;
    // A failure to create the folder is only recorded in error. It then surfaces as a failed write
    // below.
    std::filesystem::create_directories(m_services.workFolder, error);
    const std::filesystem::path target = m_services.workFolder / name;
    LocalFileOps files;
    // path is set only after a successful write. The fixed names mean each download replaces the
    // previous one.
    if (!files.WriteFileAtomic(target, bytes))
        return false;
    path = target.string();
    return true;
}

void TfrmImport_iPhone::ImportCashFlow()
{
    // Without an Http service both imports return without a message.
    if (!m_services.http)
        return;
    const std::string address = CashFlowAddress();
    // address is captured by value because the reply callback may run after this function has
    // returned.
    m_services.http->Get(address, [this, address](const HttpReply& reply) {
        if (!reply.ok) {
            m_services.prompts->PlatformMessage("ダウンロード出来ませんでした。(Error Code:12583)",
                                                MsgType::Error, Btn::OK);
            return;
        }
        // When the reply points elsewhere, the relative link is resolved against the first address
        // and fetched. Otherwise the first body is saved as the statement.
        const std::optional<std::string> relative = CashFlowRedirect(reply.body);
        if (!relative) {
            std::string path;
            // A failed write here returns without a message, and the window stays open.
            if (WriteWorkFile("iPhoneCashFlow.ofx", reply.body, path)) {
                m_fileName = path;
                accept();
            }
            return;
        }
        // A failure of either the second download or the write shows the 12584 message. Success
        // records the file and closes the window with accept().
        m_services.http->Get(JoinAddress(address, *relative), [this](const HttpReply& second) {
            std::string path;
            if (!second.ok || !WriteWorkFile("iPhoneCashFlow.ofx", second.body, path)) {
                m_services.prompts->PlatformMessage("ダウンロード出来ませんでした。(Error Code:12584)",
                                                    MsgType::Error, Btn::OK);
                return;
            }
            m_fileName = path;
            accept();
        });
    });
}

void TfrmImport_iPhone::ImportCompta()
{
    if (!m_services.http)
        return;
    const std::string address = ComptaAddress();
    m_services.http->Get(address, [this, address](const HttpReply& menu) {
        std::string menuPath;
        // The menu page must be saved before the accounts are read. Either a download failure or a
        // write failure reports that the account information could not be read.
        if (!menu.ok || !WriteWorkFile("iPhoneiComptaMenu.html", menu.body, menuPath)) {
            m_services.prompts->MessageDialog("iComptaの口座情報の読込みに失敗しました。", MsgType::Error,
                                              Btn::OK, 0, 0);
            return;
        }
        const std::vector<std::string> accounts = ComptaAccounts(menu.body);
        std::string account;
        // With exactly one account it is used directly, and with several the user picks. With
        // none, account stays empty and the export is still requested.
        if (accounts.size() == 1) {
            account = accounts[0];
        } else if (accounts.size() > 1) {
            const std::optional<std::string> chosen = chooseAccount(accounts);
            if (!chosen)
                return;
            account = *chosen;
        }
        // The export is a form POST naming the OFX export plugin. The chosen account is put into
        // the returned OFX before it is saved.
        m_services.http->PostForm(
            ComptaExportAddress(address), {{"pluginClass", "OFXExportPlugin"}},
            [this, account](const HttpReply& reply) {
                if (!reply.ok) {
                    // The reply's own error text is shown as the message.
                    m_services.prompts->MessageDialog(reply.error, MsgType::Error, Btn::OK, 0, 0);
                    return;
                }
                std::string path;
                if (WriteWorkFile("iPhoneiCompta.ofx", InsertComptaOrg(reply.body, account), path)) {
                    m_fileName = path;
                    accept();
                }
            });
    });
}

TfrmSelectAccount::TfrmSelectAccount(QWidget* parent, const std::vector<std::string>& accounts)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("インポート元口座の選択"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("インポートする口座を選んでください："), this));
    m_list = new QListWidget(this);
    for (const std::string& account : accounts)
        m_list->addItem(Q(account));
    // The first row is preselected, so pressing OK without a click returns the first account.
    m_list->setCurrentRow(0);
    layout->addWidget(m_list);
    auto* box = new QDialogButtonBox(this);
    box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    box->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    layout->addWidget(box);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(box, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

std::string TfrmSelectAccount::Chosen() const
{
    // Returns an empty string when the list has no current item, which happens when it was given
    // no accounts.
    return m_list->currentItem() ? m_list->currentItem()->text().toStdString() : std::string();
}

} // namespace orza
