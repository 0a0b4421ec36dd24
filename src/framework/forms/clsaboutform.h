#pragma once

#include "clsform.h"

class QFrame;
class QLabel;
class QPushButton;
class TZelImage;

/// "About": the program's picture with its version, the operating system and the computer's memory.
class TClsAboutForm : public TClsForm
{
    Q_OBJECT
public:
    explicit TClsAboutForm(QWidget *parent = nullptr);
    ~TClsAboutForm() override;

    QFrame *pnlPicture() const { return m_pnlPicture; }
    TZelImage *imgPicture() const { return m_imgPicture; }
    QLabel *lblCaption() const { return m_lblCaption; }
    QLabel *lblBuild() const { return m_lblBuild; }
    QLabel *lblVersion() const { return m_lblVersion; }
    QLabel *lblMEMORY() const { return m_lblMEMORY; }
    QPushButton *btnOk() const { return m_btnOk; }

    /// The program's version as major.minor.release.build ("0.1.0" is 0.1.0.0).
    static QString BuildVersion(const QString &version);
    /// The computer's physical memory in kilobytes (0 when unknown).
    static qint64 TotalPhysicalMemoryKB();
    /// Kilobytes written with thousands grouping: 16318464 is "16.318.464 KB".
    static QString MemoryText(qint64 kilobytes);
    /// The operating system's name and version.
    static QString OperatingSystemText();

protected:
    QAbstractButton *CancelButton() const override;

private:
    QFrame *m_pnlPicture;
    TZelImage *m_imgPicture;
    QLabel *m_lblCaption;
    QLabel *m_lblBuild;
    QLabel *m_lblVersion;
    QLabel *m_lblMEMORY;
    QPushButton *m_btnOk;
};
