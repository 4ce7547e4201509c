#pragma once

#include <QWidget>

class Document;
class QCheckBox;
class QPushButton;

// The side panel of a geometry page: the layer switches of the page's scene.
class LayersWidget : public QWidget
{
    Q_OBJECT
public:
    explicit LayersWidget(QWidget *parent = nullptr);

    // Keeps the document the panel shows (not owned; null leaves it unconnected).
    void setDocument(Document *document);
    Document *document() const { return m_document; }

    bool visibleBasePoints() const;
    bool visibleMaterialAssignedPoints() const;
    void setVisibleBasePoints(bool visible);
    void setVisibleMaterialAssignedPoints(bool visible);

    QCheckBox *checkBoxShowBasePoints() const { return m_checkBoxShowBasePoints; }
    QCheckBox *checkBoxShowMaterialAssignedPoints() const { return m_checkBoxShowMaterialAssignedPoints; }
    QPushButton *buttonViewBasePoints() const { return m_buttonViewBasePoints; }

Q_SIGNALS:
    void visibleBasePointsChanged(bool visible);
    void visibleMaterialAssignedPointsChanged(bool visible);

private:
    Document *m_document = nullptr;
    QCheckBox *m_checkBoxShowBasePoints;
    QCheckBox *m_checkBoxShowMaterialAssignedPoints;
    QPushButton *m_buttonViewBasePoints;
};
