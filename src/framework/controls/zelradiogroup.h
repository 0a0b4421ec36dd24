#pragma once

#include <QStringList>
#include <QWidget>

#include <vector>

class QButtonGroup;
class QRadioButton;
class TCommonProperties;

/// A captioned group of radio buttons, one per item, of which one (or none) is chosen; its frame can be
/// left out.
class TZelRadioGroup : public QWidget
{
    Q_OBJECT
public:
    explicit TZelRadioGroup(QWidget *parent = nullptr);
    ~TZelRadioGroup() override;

    TCommonProperties *CommonProperties() const { return m_commonProperties; }

    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption);
    QStringList Items() const { return m_items; }
    void setItems(const QStringList &items);
    /// The chosen item, -1 for none.
    int ItemIndex() const;
    void setItemIndex(int index);
    /// Items are laid out top to bottom in this many columns.
    int Columns() const { return m_columns; }
    void setColumns(int columns);
    bool DrawBorder() const { return m_drawBorder; }
    void setDrawBorder(bool on);
    /// Raised-and-sunken frame; without it a single dark line.
    bool Ctl3D() const { return m_ctl3D; }
    void setCtl3D(bool on);

    QRadioButton *button(int index) const { return m_buttons.at(size_t(index)); }

signals:
    /// The user (or code) chose another item.
    void itemIndexChanged(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void arrangeButtons();

    TCommonProperties *m_commonProperties;
    QString m_caption;
    QStringList m_items;
    std::vector<QRadioButton *> m_buttons;
    QButtonGroup *m_group;
    int m_columns = 1;
    bool m_drawBorder = true;
    bool m_ctl3D = true;
};
