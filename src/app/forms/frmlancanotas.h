#pragma once

#include "framework/forms/clsareadbform.h"

#include "platform/db/currency.h"

#include <QDateEdit>

#include <memory>
#include <optional>
#include <utility>

class QGroupBox;
class QLabel;
class TAppSpockEdit;
class TAppSpockFloat;
class TZelIBSQL;
class TZelSpockDate;
class TZelSpockEdit;
namespace db {
class DataSource;
}

/// The work-month date of the note window: the platform's date edit with a calendar, which can also be
/// emptied (Delete or Backspace over the whole text) to show no month at all.
class TDataRefEdit : public QDateEdit
{
    Q_OBJECT
public:
    explicit TDataRefEdit(QWidget *parent = nullptr);

    /// The date shown, or a null date when the edit is empty.
    QDate Data() const;
    void setData(const QDate &date);
    void Clear();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

/// The notes of one month of auctions: the edit area above, the browse grid of the work month below. The
/// commission and the total are worked out while the user types, the client's name comes from the earlier
/// notes of the same document, and the note's rules run before it is saved.
class TfrmLancaNotas : public TClsAreaDBGridForm
{
    Q_OBJECT
public:
    explicit TfrmLancaNotas(QWidget *parent = nullptr);
    ~TfrmLancaNotas() override;

    QWidget *pnlTop() const { return m_pnlTop; }
    QLabel *lblMes() const { return m_lblMes; }
    TDataRefEdit *edtDataRef() const { return m_edtDataRef; }
    db::DataSource *dsCONTROLE() const { return m_dsCONTROLE; }

    TZelSpockDate *edtLeilaoData() const { return m_edtLeilaoData; }
    TAppSpockEdit *edtLeilaoNumero() const { return m_edtLeilaoNumero; }
    QGroupBox *grpCliente() const { return m_grpCliente; }
    TAppSpockEdit *edtTipoPessoa() const { return m_edtTipoPessoa; }
    TAppSpockEdit *edtDocumento() const { return m_edtDocumento; }
    TAppSpockEdit *edtNome() const { return m_edtNome; }
    QGroupBox *grpNota() const { return m_grpNota; }
    TAppSpockFloat *edtNotaNumero() const { return m_edtNotaNumero; }
    TAppSpockFloat *edtMercadoria() const { return m_edtMercadoria; }
    TAppSpockFloat *edtPerComissao() const { return m_edtPerComissao; }
    TAppSpockFloat *edtComissao() const { return m_edtComissao; }
    TAppSpockFloat *edtTaxa() const { return m_edtTaxa; }
    TAppSpockFloat *edtTotal() const { return m_edtTotal; }

    /// A new note, its commission percentage preset to 5 %.
    void NewRecord();
    /// Commission = percentage × merchandise / 100, to the cent; only while a note is being edited.
    void ValorComissao();
    /// Total = merchandise + commission + fee; only while a note is being edited.
    void ValorTotal();
    /// The work month follows the date of edtDataRef.
    void edtDataRefChange();

    /// percentage × value / 100 rounded to cents, halves away from zero (5 % of 20,10 is 1,01). A commission
    /// beyond the largest amount the edits take (999.999.999.999,99) raises a ValueError.
    static db::Currency Commission(db::Currency value, db::Currency percentage);
    /// Merchandise + commission + fee, to the cent.
    static db::Currency Total(db::Currency merchandise, db::Currency commission, db::Currency fee);

protected:
    void bbtNewClick() override;
    void EnterEditState() override;
    void LeaveEditState() override;
    void UpdateNavigation() override;
    void showEvent(QShowEvent *event) override;

private:
    void buildTopPanel();
    void buildArea();
    /// Puts each caption just above its edit, once the fonts the captions show in are known.
    void placeLabels();
    void edtDocumentoExit();
    void fieldChanged(db::Field *field);
    bool editing() const;
    void enableNew();

    QWidget *m_pnlTop;
    QLabel *m_lblMes;
    TDataRefEdit *m_edtDataRef;
    db::DataSource *m_dsCONTROLE;
    std::unique_ptr<TZelIBSQL> m_sql;

    TZelSpockDate *m_edtLeilaoData;
    TAppSpockEdit *m_edtLeilaoNumero;
    QGroupBox *m_grpCliente;
    TAppSpockEdit *m_edtTipoPessoa;
    TAppSpockEdit *m_edtDocumento;
    TAppSpockEdit *m_edtNome;
    QGroupBox *m_grpNota;
    TAppSpockFloat *m_edtNotaNumero;
    TAppSpockFloat *m_edtMercadoria;
    TAppSpockFloat *m_edtPerComissao;
    TAppSpockFloat *m_edtComissao;
    TAppSpockFloat *m_edtTaxa;
    TAppSpockFloat *m_edtTotal;
    /// The document as the focus came into its edit: only a document changed there brings a client's name.
    QString m_documentoOnEnter;
    /// Merchandise and percentage (in 1/10000) whose commission was last refused as too large.
    std::optional<std::pair<qint64, qint64>> m_refusedCommission;
};
