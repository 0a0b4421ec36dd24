#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

/// A plain INI file as other programs and people read it: sections and keys compared without regard to
/// case, values taken literally (no escapes, no quoting rules beyond one surrounding pair of double quotes).
/// Writing changes only the lines of the keys written: comments, blank lines, other keys and sections, the
/// line ends and the file's encoding stay as they were.
class IniFile
{
public:
    /// How the file's text is stored.
    enum class Encoding { Utf8, Utf8WithBom, Windows1252, Utf16LeWithBom };

    IniFile() = default;
    explicit IniFile(const QString &path) { load(path); }

    /// Reads the file; a missing or unreadable file reads as empty. Text is UTF-8 (with or without a
    /// byte-order mark), or Windows-1252 when it is not valid UTF-8 (files written on the office's Windows
    /// machines); save() writes it back the same way.
    bool load(const QString &path);
    /// Writes the file, creating the folder when missing. False when it cannot be written, with the reason
    /// (Portuguese) in `error`; the file is then left as it was.
    bool save(const QString &path, QString *error = nullptr) const;

    QString readString(const QString &section, const QString &key, const QString &fallback = {}) const;
    /// Sets a key in place, or adds it at the end of its section (the section at the end of the file) when
    /// it is new. A line break in the value cannot live in one INI line: each becomes a blank.
    void writeString(const QString &section, const QString &key, const QString &value);

    bool hasSection(const QString &section) const;
    QStringList sections() const;
    QStringList keys(const QString &section) const;

    /// The file's text as save() writes it.
    QString text() const;
    /// The text in the file's encoding; false when the encoding cannot hold a character of it.
    bool encoded(QByteArray &bytes) const;
    Encoding encoding() const { return m_encoding; }

private:
    /// Where a key's line is: its index in m_lines, -1 when the key is absent.
    int keyLine(const QString &section, const QString &key) const;

    QStringList m_lines;
    QString m_lineEnd = QStringLiteral("\n");
    bool m_finalLineEnd = true;
    Encoding m_encoding = Encoding::Utf8;
};
