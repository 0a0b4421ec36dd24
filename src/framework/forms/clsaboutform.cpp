/*
 * Builds the fixed-size "About" dialog. A sunken frame holds the stretched splash picture, with
 * two white labels laid over its bottom edge, and two text lines below it give the operating
 * system and the physical memory. The static helpers produce the texts the constructor places, so
 * they can also be called without a window. "&Ok" accepts the dialog, and it is also the button
 * CancelButton hands to the base form.
 */
#include "clsaboutform.h"

#include "framework/controls/zelimage.h"
#include "platform/regional/numberformat.h"

#include <QCoreApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSysInfo>

#include <unistd.h>

namespace {

// The dialog's client size; the picture panel is centred across this width.
constexpr int ClientWidth = 471;
constexpr int ClientHeight = 373;
// The size the splash image is stretched to; the panel adds a one-pixel frame on each side.
constexpr int PictureWidth = 450;
constexpr int PictureHeight = 310;

// A label drawn over the picture: the background is transparent so the image shows through, the
// text is white, and vertical centring is added to the horizontal alignment given.
QLabel *pictureLabel(QWidget *parent, const char *name, Qt::Alignment alignment)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(alignment | Qt::AlignVCenter);
    label->setAttribute(Qt::WA_TranslucentBackground);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    label->setPalette(palette);
    return label;
}

} // namespace

TClsAboutForm::TClsAboutForm(QWidget *parent)
    : TClsForm(parent), m_pnlPicture(new QFrame(this)), m_imgPicture(new TZelImage(m_pnlPicture)),
      m_lblCaption(pictureLabel(m_pnlPicture, "lblCaption", Qt::AlignLeft)),
      m_lblBuild(pictureLabel(m_pnlPicture, "lblBuild", Qt::AlignRight)), m_lblVersion(new QLabel(this)),
      m_lblMEMORY(new QLabel(this)), m_btnOk(new QPushButton(QStringLiteral("&Ok"), this))
{
    setObjectName(QStringLiteral("ClsAboutForm"));
    setWindowTitle(QStringLiteral("About"));
    setFixedSize(ClientWidth, ClientHeight);

    m_pnlPicture->setObjectName(QStringLiteral("pnlPicture"));
    m_pnlPicture->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_pnlPicture->setLineWidth(1);
    // With these sizes, x = (471 - 450 - 2) / 2 = 9 after integer division, so a 452 x 312 panel
    // sits at (9, 8) and the image at (1, 1) fits inside its frame.
    m_pnlPicture->setGeometry((ClientWidth - PictureWidth - 2) / 2, 8, PictureWidth + 2, PictureHeight + 2);
    m_imgPicture->setObjectName(QStringLiteral("imgPicture"));
    m_imgPicture->setPicture(QPixmap(QStringLiteral(":/session/splash.png")));
    m_imgPicture->setStretch(true);
    m_imgPicture->setGeometry(1, 1, PictureWidth, PictureHeight);

    // Both labels share one 16-pixel line whose top is 310 - 18 = 292 inside the picture.
    const int lineTop = PictureHeight - 18;
    m_lblCaption->setText(QStringLiteral("Quintaris - Controle de Comissões de Leilões"));
    m_lblCaption->setGeometry(8, lineTop, 280, 16);
    // Keeps the label above the image, which was created first and would otherwise be stacked over
    // it.
    m_lblCaption->raise();
    m_lblBuild->setText(QStringLiteral("Versão: ") + BuildVersion(QCoreApplication::applicationVersion()));
    // A 160-pixel right-aligned box starting at 450 - 168 = 282 ends 8 pixels short of the
    // picture's right edge.
    m_lblBuild->setGeometry(PictureWidth - 168, lineTop, 160, 16);
    m_lblBuild->raise();

    const int left = m_pnlPicture->x();
    // left is 9, so textWidth = 471 - 18 = 453 and the text lines keep the panel's margins.
    const int textWidth = ClientWidth - 2 * left;
    m_lblVersion->setObjectName(QStringLiteral("lblVersion"));
    m_lblVersion->setText(OperatingSystemText());
    // bottom() is y + height - 1 = 319, so this line starts at 325.
    m_lblVersion->setGeometry(left, m_pnlPicture->geometry().bottom() + 6, textWidth, 16);
    m_lblMEMORY->setObjectName(QStringLiteral("lblMEMORY"));
    m_lblMEMORY->setText(QStringLiteral("Memória física disponível para Windows: ") +
                         MemoryText(TotalPhysicalMemoryKB()));
    m_lblMEMORY->setGeometry(left, m_lblVersion->geometry().bottom() + 2, textWidth, 16);

    m_btnOk->setObjectName(QStringLiteral("btnOk"));
    // The button's right edge is at 471 - 9 = 462, and its bottom at 343 + 25 = 368, 5 pixels
    // above the dialog's edge.
    m_btnOk->setGeometry(ClientWidth - left - 86, ClientHeight - 30, 86, 25);
    m_btnOk->setDefault(true);
    connect(m_btnOk, &QPushButton::clicked, this, &QDialog::accept);
}

TClsAboutForm::~TClsAboutForm() = default;

QAbstractButton *TClsAboutForm::CancelButton() const
{
    return m_btnOk;
}

QString TClsAboutForm::BuildVersion(const QString &version)
{
    QStringList parts = version.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    while (parts.size() > 4)
        parts.removeLast();
    QStringList numbers;
    for (const QString &part : parts)
        numbers << QString::number(part.toUInt());
    while (numbers.size() < 4)
        numbers << QStringLiteral("0");
    return numbers.join(QLatin1Char('.'));
}

qint64 TClsAboutForm::TotalPhysicalMemoryKB()
{
    // sysconf gives -1 when it cannot tell, so any non-positive value yields 0. The page size is
    // cut to kilobytes first: 4,079,616 pages of 4096 bytes give 4,079,616 * 4 = 16,318,464 KB.
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return 0;
    return qint64(pages) * (qint64(pageSize) / 1024);
}

QString TClsAboutForm::MemoryText(qint64 kilobytes)
{
    // The pattern groups thousands and always writes the units digit, so 0 becomes "0 KB".
    return regional::formatFloat(QStringLiteral("###,###,###,##0"), double(kilobytes)) +
           QStringLiteral(" KB");
}

QString TClsAboutForm::OperatingSystemText()
{
    QString text = QSysInfo::prettyProductName();
    const QString kernel = QSysInfo::kernelType();
    // An empty kernel version counts as contained, so nothing is appended. Otherwise the kernel
    // type gets a capital first letter, e.g. "linux" and "6.1.0" add " - Linux 6.1.0".
    if (!kernel.isEmpty() && !text.contains(QSysInfo::kernelVersion())) {
        QString name = kernel;
        name[0] = name[0].toUpper();
        text += QStringLiteral(" - ") + name + QLatin1Char(' ') + QSysInfo::kernelVersion();
    }
    return text;
}
