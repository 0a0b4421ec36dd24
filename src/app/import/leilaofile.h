#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>
#include <utility>

class ImportError;
struct TLeilao;

/// What the validation pass counted in an auction import file. Amounts are currency in ten-thousandths.
struct LeilaoFileTotals
{
    int noteCount = 0;  // type-1 records
    qint64 noteSum = 0; // sum of their note totals
    /// The sum went beyond what 64 bits hold, and so beyond anything a totals record can write.
    bool noteSumOverflows = false;
    bool hasTotalsRecord = false;
    qint64 checkCount = 0;          // count of the last type-2 record, 0 when there is none
    qint64 checkTotal = 0;          // total of the last type-2 record, 0 when there is none
    qsizetype totalsRecordLine = 0; // 1-based line of the last type-2 record, 0 when there is none
    qsizetype lineCount = 0;        // every line of the file, ignored ones included
};

/// The lines of an auction import file and the validation pass over them; nothing is written anywhere.
class LeilaoFile
{
public:
    enum class Encoding { Windows1252, Utf8 };

    explicit LeilaoFile(QStringList lines) : m_lines(std::move(lines)) {}

    /// Reads the file at path (see fromBytes). Throws ImportError "Arquivo <path> não existe." when there is
    /// no such file, and ImportError "Não foi possível ler o arquivo <path>." when it is a folder or cannot
    /// be read.
    static LeilaoFile load(const QString &path);
    /// "Arquivo <path> não existe.": the refusal of a file that is not there.
    static ImportError missingFile(const QString &path);
    /// The file's content. The files are Windows-1252, one byte per character; a file that is valid UTF-8
    /// with letters beyond ASCII, or that starts with the UTF-8 byte-order mark, is read as UTF-8 instead
    /// (its positions still count characters). Throws ImportError for a UTF-16 file and for one that starts
    /// with the UTF-8 mark but is not UTF-8. A line ends at CR LF, a lone CR or a lone LF; a break at the
    /// very end does not start another line, so only a blank line there shows up. The bytes are kept and
    /// decoded line by line as they are visited.
    static LeilaoFile fromBytes(const QByteArray &bytes);

    /// The bytes the file was read from (empty for a file made of lines).
    const QByteArray &bytes() const { return m_bytes; }
    Encoding encoding() const { return m_encoding; }

    QStringList lines() const;
    /// How many lines forEachLine visits, counted without decoding them.
    qsizetype lineCount() const;
    /// Visits every line in file order with its 1-based number. Lines read from bytes are decoded one at a
    /// time into the same text, so that a file of a hundred thousand notes is never held twice over as
    /// decoded text.
    void forEachLine(const std::function<void(const QString &line, qsizetype lineNumber)> &visit) const;
    /// Parses every line in file order (ParseLine with its line number) and hands each record on. A line of
    /// the wrong length in a file read as UTF-8 gets a second sentence saying how its characters were
    /// counted.
    void forEachRecord(const std::function<void(const TLeilao &record, qsizetype lineNumber)> &visit) const;

    /// Parses every line and counts the notes and their totals against the last totals record. Throws what
    /// ParseLine throws at the first faulty line. onRecord, when given, sees every parsed record in file
    /// order, so that a caller with checks of its own parses the file only once.
    LeilaoFileTotals totals(const std::function<void(const TLeilao &)> &onRecord = {}) const;
    /// The whole check of a file, stricter than the import's validation pass: true when the file closes with
    /// its totals record and the counts and sums agree with it, so that the import pass will take it.
    /// Otherwise throws ImportError (see checkTotals).
    bool check() const;
    /// The comparison of the import's validation pass, over totals already counted: against the last totals
    /// record, all zero when there is none. Throws ImportError whose message joins, in this order, "Valor
    /// total do registro totalizador não bate." and "Total de registros do totalizador não bate.", each
    /// followed by a carriage return, for whichever of the two fails. A file that does not close with its
    /// totals record passes here; the import pass refuses it.
    static void compareTotals(const LeilaoFileTotals &totals);
    /// The comparison that check() makes, over totals already counted: compareTotals, and a file that the
    /// import pass would refuse for its totals record is refused here already. Throws ImportError "O arquivo
    /// está vazio.", or "O arquivo não tem registro totalizador (linha de tipo 2)." when no line is a totals
    /// record; otherwise one whose message joins, in this order, "Valor total do registro totalizador não
    /// bate.", "Total de registros do totalizador não bate." and "O registro totalizador (linha <n>) não é a
    /// última linha do arquivo.", each followed by a carriage return, for whichever of the three fails.
    static void checkTotals(const LeilaoFileTotals &totals);

private:
    QStringList m_lines;
    QByteArray m_bytes;
    qsizetype m_textStart = 0; // past a byte-order mark
    Encoding m_encoding = Encoding::Windows1252;
    bool m_fromBytes = false;
};

/// The whole check of the file at path: LeilaoFile::load(path).check().
bool CheckLeilaoFile(const QString &path);
