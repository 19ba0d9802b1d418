/*
 * Modal notice for the sample book, built around a rich-text label with two links. FollowLink gets
 * each clicked href and either opens the online tour through the desktop's URL handler or ends the
 * dialog with kBackToBookList. The caller can therefore tell the link apart from OK, Escape or the
 * close button, which all end with an ordinary result.
 */
#include "books/ui/FrmSampleMsg.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace orza {

TFrmSampleMsg::TFrmSampleMsg(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FrmSampleMsg"));
    setWindowTitle(QStringLiteral("家計簿の入力サンプル"));

    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("lblSampleText"));
    m_text->setWordWrap(true);
    // Rich text makes the anchors clickable. Their href values are only keys that FollowLink
    // compares, not addresses.
    m_text->setTextFormat(Qt::RichText);
    m_text->setText(QStringLiteral(
        "<p>これは「家計簿の入力サンプル」です。</p>"
        "<p>実際の記入例を見ながら、口座や費目の使い方、グラフや集計の見え方を"
        "自由に試してみてください。ここで行った変更はあなたの家計簿には影響しません。</p>"
        "<p>操作の流れを順を追って知りたい方は <a href=\"tour\">オンラインツアー</a> をご覧ください。</p>"
        "<p>自分の家計簿をつけ始めるときは <a href=\"sb\">家計簿の選択画面に戻り</a>、"
        "「新しく作成」で家計簿を作成してください。不要になったサンプルは削除できます。</p>"));
    connect(m_text, &QLabel::linkActivated, this, &TFrmSampleMsg::FollowLink);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_text);
    layout->addWidget(buttons);
}

void TFrmSampleMsg::FollowLink(const QString& link)
{
    // Any other href is ignored and the dialog stays open.
    if (link == QLatin1String("tour"))
        QDesktopServices::openUrl(QUrl(QString::fromUtf8(kOnlineTourAddress)));
    else if (link == QLatin1String("sb"))
        done(kBackToBookList);
}

} // namespace orza
