#pragma once

#include "framework/forms/clscustomdialog.h"

#include <QList>
#include <QString>

class TAppSpockEdit;

/// The data of the company that uses the system: row 1 of DADOS_EMPRESA, which the reports print in
/// their heading, and the five items the table has no column for, kept in the parameter store for the
/// whole company. The parameters are written on every close, also when the row's changes are thrown away.
class TfrmDadosEmpresa : public TClsCustomDialog
{
    Q_OBJECT
public:
    explicit TfrmDadosEmpresa(QWidget *parent = nullptr);
    ~TfrmDadosEmpresa() override;

    TAppSpockEdit *edtRazaoSocial() const { return m_edtRazaoSocial; }
    TAppSpockEdit *edtCNPJ() const { return m_edtCNPJ; }
    TAppSpockEdit *edtEnd() const { return m_edtEnd; }
    TAppSpockEdit *edtNum() const { return m_edtNum; }
    TAppSpockEdit *edtCom() const { return m_edtCom; }
    TAppSpockEdit *edtBairro() const { return m_edtBairro; }
    TAppSpockEdit *edtCidade() const { return m_edtCidade; }
    TAppSpockEdit *edtUF() const { return m_edtUF; }
    TAppSpockEdit *edtCEP() const { return m_edtCEP; }
    TAppSpockEdit *edtEmail() const { return m_edtEmail; }
    TAppSpockEdit *edtSite() const { return m_edtSite; }
    TAppSpockEdit *edtCCM() const { return m_edtCCM; }
    TAppSpockEdit *edtTelDDD() const { return m_edtTelDDD; }
    TAppSpockEdit *edtTelefone() const { return m_edtTelefone; }
    TAppSpockEdit *edtDDDFax() const { return m_edtDDDFax; }
    TAppSpockEdit *edtFax() const { return m_edtFax; }

    /// The parameters the window keeps, in the order they are written.
    static QStringList ParamNames();

public slots:
    /// Saves the row and closes; a refused save keeps the window open and editing.
    void accept() override;
    /// Throws the row's changes away and closes.
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    TAppSpockEdit *addEdit(const char *name, const QString &caption, int x, int y, int width,
                           const char *field = nullptr);
    QList<TAppSpockEdit *> paramEdits() const;
    /// Puts each caption just above its edit, once the fonts the captions show in are known.
    void placeLabels();
    /// Widens the short fields that cannot show their longest text in the window's font.
    void fitRows();
    void openRow();
    /// Writes the five parameters; one the store refuses raises a ValueError naming it.
    void writeParams();
    void finish();

    TAppSpockEdit *m_edtRazaoSocial;
    TAppSpockEdit *m_edtCNPJ;
    TAppSpockEdit *m_edtEnd;
    TAppSpockEdit *m_edtNum;
    TAppSpockEdit *m_edtCom;
    TAppSpockEdit *m_edtBairro;
    TAppSpockEdit *m_edtCidade;
    TAppSpockEdit *m_edtUF;
    TAppSpockEdit *m_edtCEP;
    TAppSpockEdit *m_edtEmail;
    TAppSpockEdit *m_edtSite;
    TAppSpockEdit *m_edtCCM;
    TAppSpockEdit *m_edtTelDDD;
    TAppSpockEdit *m_edtTelefone;
    TAppSpockEdit *m_edtDDDFax;
    TAppSpockEdit *m_edtFax;
    /// The values the parameters had on opening; a value that could not be read is not written back
    /// unless the user typed another.
    QStringList m_readValues;
    QList<bool> m_unreadable;
    bool m_opened = false;
};
