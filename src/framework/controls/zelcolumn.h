#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

namespace db {
class Field;
}

class TZelDBGrid;

/// The button a column's cell editor may offer.
enum TColumnButtonStyle { cbsAuto, cbsEllipsis, cbsNone };

/// One column of the data grid: a field, its title, its look, and the grid's own additions (a title the user
/// can mark, the edit button, a second field in the lower line of two-line rows).
class TZelColumn
{
public:
    explicit TZelColumn(TZelDBGrid *grid);

    TZelDBGrid *Grid() const { return m_grid; }

    QString FieldName() const { return m_fieldName; }
    void setFieldName(const QString &name);
    /// The field the name resolves to in the open data set; none while closed or unresolved.
    db::Field *Field() const { return m_field; }

    /// The title; the field's display label until one is given.
    QString Title() const;
    void setTitle(const QString &title);
    bool hasOwnTitle() const { return m_titleSet; }
    QColor TitleFontColor() const { return m_titleFontColor; }
    void setTitleFontColor(const QColor &c);
    /// The title colour the column had when it was made, put back when the focus leaves it.
    QColor InitialTitleFontColor() const { return m_initialTitleFontColor; }
    void setInitialTitleFontColor(const QColor &c) { m_initialTitleFontColor = c; }

    /// Horizontal alignment of the cells; the field's until one is given.
    Qt::Alignment Alignment() const;
    void setAlignment(Qt::Alignment alignment);
    bool hasOwnAlignment() const { return m_alignmentSet; }

    int Width() const { return m_width; }
    void setWidth(int width);
    bool Visible() const { return m_visible; }
    void setVisible(bool on);
    bool ReadOnly() const { return m_readOnly; }
    void setReadOnly(bool on) { m_readOnly = on; }

    /// The cells' font and colour; the grid's until one is given.
    QFont Font() const;
    void setFont(const QFont &font);
    bool hasOwnFont() const { return m_fontSet; }
    QColor Color() const { return m_color; }
    void setColor(const QColor &c);

    TColumnButtonStyle ButtonStyle() const { return m_buttonStyle; }
    void setButtonStyle(TColumnButtonStyle style) { m_buttonStyle = style; }
    QStringList PickList() const { return m_pickList; }
    void setPickList(const QStringList &list) { m_pickList = list; }

    /// Clicking the title marks or unmarks it.
    bool CanSelectTitle() const { return m_canSelectTitle; }
    void setCanSelectTitle(bool on) { m_canSelectTitle = on; }
    /// The cell editor of this column shows the grid's edit button.
    bool HasEditButton() const { return m_hasEditButton; }
    void setHasEditButton(bool on) { m_hasEditButton = on; }
    /// A field shown in the lower line of the cell; a name makes the grid read-only and two-line.
    QString SecondLine() const { return m_secondLine; }
    void setSecondLine(const QString &fieldName);
    QColor SecondLineColor() const { return m_secondLineColor; }
    void setSecondLineColor(const QColor &c);
    db::Field *SecondLineField() const { return m_secondField; }

    /// Copies every stored property (not the grid, not the resolved fields).
    void assign(const TZelColumn &other);

private:
    friend class TZelDBGrid;
    void changed();

    TZelDBGrid *m_grid;
    QString m_fieldName;
    db::Field *m_field = nullptr;
    QString m_title;
    bool m_titleSet = false;
    QColor m_titleFontColor;
    QColor m_initialTitleFontColor;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    bool m_alignmentSet = false;
    int m_width = 64;
    bool m_visible = true;
    bool m_readOnly = false;
    QFont m_font;
    bool m_fontSet = false;
    QColor m_color;
    TColumnButtonStyle m_buttonStyle = cbsAuto;
    QStringList m_pickList;
    bool m_canSelectTitle = false;
    bool m_hasEditButton = false;
    QString m_secondLine;
    QColor m_secondLineColor;
    db::Field *m_secondField = nullptr;
};
