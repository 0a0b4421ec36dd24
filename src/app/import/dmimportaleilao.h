#pragma once

#include "app/import/leilao.h"
#include "app/import/leilaofile.h"
#include "framework/data/clsdatamodule.h"
#include "framework/data/zelibsql.h"
#include "platform/db/transaction.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <functional>
#include <optional>

namespace db {
class Database;
class Param;
} // namespace db

/// Imports one auction file into CONTROLE: the validation pass, then every note inside one transaction that
/// either commits them all or none. Created for one import and freed afterwards.
class TdmImportaLeilao : public TClsDataModule
{
    Q_OBJECT
public:
    /// The text LEILAO_NUMERO holds at most; auction numbers of the file may have up to 10 digits.
    static constexpr int AuctionNumberLength = TLeilao::AuctionNumberLength;

    /// The pass over the file a progress report belongs to.
    enum class Step { Checking, Importing };
    /// Told how far a pass has come: line of lineCount lines done. Answering false stops the import there.
    using ProgressHandler = std::function<bool(Step step, qsizetype line, qsizetype lineCount)>;
    /// Lines between two progress reports; each pass also reports its start and its last line.
    static constexpr qsizetype ProgressInterval = 256;

    /// Works on the main connection and as the logged-in user of the session globals.
    explicit TdmImportaLeilao(QObject *parent = nullptr);
    /// Works on database as the user usuarioId, for callers without a session (the administration tool).
    TdmImportaLeilao(db::Database *database, int usuarioId, QObject *parent = nullptr);
    ~TdmImportaLeilao() override;

    QString FileName() const { return m_fileName; }
    void setFileName(const QString &fileName) { m_fileName = fileName; }
    db::Database *database() const { return m_database; }
    /// The user every imported note is stamped with (USUARIOID).
    int UsuarioID() const { return m_usuarioId; }

    /// Called during CheckFile and ImportFile, before anything is renamed or committed. When it answers
    /// false, the pass throws db::SilentAbort: nothing is stored and the file keeps its name.
    void setProgressHandler(ProgressHandler handler) { m_progress = std::move(handler); }

    /// The import's own transaction: read_committed, rec_version, nowait; rolled back if it is left active.
    db::Transaction &ZelTransaction() { return m_transaction; }
    TZelIBSQL &SQL() { return m_sql; }

    /// The validation pass; nothing is written. True when the notes agree with the last totals record (all
    /// zero when there is none): an empty file passes, and so does one whose totals record is followed by
    /// other lines; ImportFile refuses both. Throws ImportError "Arquivo <path> não existe." for a missing
    /// file, "Não foi possível ler o arquivo <path>." for one that cannot be read, the encoding errors of
    /// LeilaoFile::fromBytes, "O arquivo <path> já foi importado. ..." for a name that ends in "_IMPORTADO",
    /// the errors of ParseLine at the first faulty line (length, a field that is not a number or does not fit
    /// its column, an impossible date), and the messages of LeilaoFile::compareTotals. The bytes read are the
    /// ones ImportFile then inserts.
    bool CheckFile();
    /// What the last successful CheckFile counted.
    const LeilaoFileTotals &CheckedTotals() const { return m_checked; }

    /// The import pass: every note inserted in one transaction, the check record compared with what was
    /// inserted, the file renamed to FileName() + "_IMPORTADO", commit. It works on the bytes the last
    /// successful CheckFile of the same name read, or reads the file itself. False, with nothing done, when
    /// the file does not exist. A file whose name already ends in "_IMPORTADO" is refused, and so, before
    /// any note goes in, is one that cannot take its new name (the name is taken, or the folder cannot be
    /// written). Any failure, the rename included, rolls everything back and passes the error on; the file
    /// then keeps its name (when the commit fails the rename is undone). A file that no longer holds the
    /// bytes imported once it has the new name (changed or replaced meanwhile) gets its name back and
    /// nothing is stored. A note the database refuses (a rule of its own, a value too long or repeated,
    /// another user's unfinished work on the same data, a read-only database) stops the import with a
    /// db::DatabaseError told in Portuguese and naming the file's line; the engine's text stays in its
    /// engineMessage(). A file whose new name an earlier import of a file of the same name holds is refused
    /// before any note goes in, saying so.
    bool ImportFile();
    /// How many notes of the file CONTROLE holds already: notes of the same auction date and number, note
    /// number, document and total, each stored note standing for one note of the file. A file imported
    /// before and given its own name back, or a copy of it, finds all its notes there; ImportFile would
    /// store them a second time. Reads the bytes of the last successful CheckFile of the same name, or the
    /// file itself (and throws what LeilaoFile::load and ParseLine throw). Nothing is written. Tells the
    /// progress handler, as the last line of Step::Checking, that it is still at work; a false answer
    /// throws db::SilentAbort.
    int StoredNotes();

    /// What StoredNotes found, in words: "As 3 notas do arquivo <path> já estão gravadas, ..." or "1 das 3
    /// notas do arquivo <path> já está gravada, ...".
    static QString StoredNotesText(const QString &fileName, int stored, int noteCount);

    /// Notes and total (currency ticks) of the last ImportFile that committed.
    int ImportedCount() const { return m_importedCount; }
    qint64 ImportedTotal() const { return m_importedTotal; }

    /// Inserts one note with the prepared statement of SQL() in ZelTransaction(), which must be active.
    /// Throws ImportError when the auction number does not fit LEILAO_NUMERO.
    void InsertNote(const TLeilao &note);

    /// The name a file gets once imported: its full name followed by "_IMPORTADO".
    static QString ImportedFileName(const QString &fileName);

private:
    enum InsertParam {
        LeilaoData,
        CliTipoPessoa,
        CliDocumento,
        CliNome,
        NotaNumero,
        NotaMercadoria,
        NotaPerComissao,
        NotaComissao,
        NotaTaxaAdmin,
        NotaTotal,
        UsuarioId,
        LeilaoNumero,
        InsertParamCount
    };

    void prepareInsert();
    void reportProgress(Step step, qsizetype line, qsizetype lineCount) const;
    void rollbackQuietly() noexcept;

    QString m_fileName;
    db::Database *m_database = nullptr;
    int m_usuarioId = 0;
    // Declared before the statement, which must let go of it first.
    db::Transaction m_transaction;
    TZelIBSQL m_sql;
    std::array<db::Param *, InsertParamCount> m_params{};
    LeilaoFileTotals m_checked;
    // The file as the last successful CheckFile read it, and the name it was read under.
    std::optional<LeilaoFile> m_checkedFile;
    QString m_checkedName;
    ProgressHandler m_progress;
    int m_importedCount = 0;
    qint64 m_importedTotal = 0;
};
