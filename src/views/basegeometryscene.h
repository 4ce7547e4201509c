#pragma once

#include "materials/materialpoint.h"
#include "geometry/jsshape.h"
#include "materials/abstractmaterial.h"

#include <QGraphicsScene>
#include <QLineF>
#include <QList>
#include <QTimer>

class Document;
class HintLine;
class Ruler;
class Subdomain;

// Draws upright text of constant pixel size centred at a point of a y-up scene
// whose painter maps one scene unit to `scale` pixels.
void drawSceneText(QPainter *painter, double scale, const QPointF &point, const QString &text);
// drawSceneText with the painter's own scale.
void drawSceneLabel(QPainter *painter, const QPointF &point, const QString &text);

// The scene under every geometry page.  It holds the page's document, two cursor
// hint lines, the measuring ruler and the display switches of the layers panel,
// and answers queries about the regions (Subdomain items) it shows.
class BaseGeometryScene : public QGraphicsScene
{
    Q_OBJECT
public:
    enum Mode { NormalMode = 0, RulerMode = 1 };
    Q_ENUM(Mode)

    BaseGeometryScene(Document *document, QObject *parent = nullptr);
    ~BaseGeometryScene() override;

    void readSettings(const QString &name);
    void writeSettings(const QString &name);

    Document *document() const { return m_document; }
    Mode mode() const { return m_mode; }
    bool isHintLinesEnabled() const { return m_hintLinesEnabled; }
    bool isRulerEnabled() const { return m_rulerEnabled; }
    bool visibleBasePoints() const { return m_visibleBasePoints; }
    bool visibleMaterialAssignedPoints() const { return m_visibleMaterialAssignedPoints; }
    bool visibleProblemSegments() const { return m_visibleProblemSegments; }

    void setVisibleBasePoints(bool visible);
    void setVisibleMaterialAssignedPoints(bool visible);
    void setVisibleProblemSegments(bool visible);

    // Cursor hint lines across the visible scene rectangle through pos; they fade
    // out 5 seconds after the last call.
    void showHintLines(const QRectF &visible, const QPointF &pos);
    void hideHintLines();
    void setHintLinesEnabled(bool enabled);

    void setRulerEnabled(bool enabled);
    void setRulerMode(bool on);
    void placeRuler(const QPointF &pos);

    // Queries that never see the hint lines or the ruler.
    QGraphicsItem *topItemAt(const QPointF &pos);
    Subdomain *subdomainAt(const QPointF &pos);
    QList<QGraphicsItem *> geometryItems(Qt::SortOrder order = Qt::DescendingOrder) const;
    QList<Subdomain *> subdomains(Qt::SortOrder order = Qt::DescendingOrder) const;
    QList<Subdomain *> subdomainsOfMaterialType(AbstractMaterial::Type type) const;
    bool hasAssignedSubdomains() const;
    QList<Subdomain *> selectedSubdomains() const;
    Subdomain *selectedSubdomain() const;
    void selectItem(QGraphicsItem *item);
    void setSelectedItems(const QList<QGraphicsItem *> &items);
    void setHelperItemsVisible(bool visible);

    // The document's rotor pole (stator slot) material points placed at every
    // angle (degrees, counter-clockwise): the regions under them take their
    // materials and the rotor (stator) scope; misses and conflicts go to the
    // script console and the material error word.  True when a region took a
    // material.  The hint lines and the ruler never catch a point.
    bool assignRotorMaterials(const QList<double> &angles);
    bool assignStatorMaterials(const QList<double> &angles);
    // Paints the points while the material-assigned points are shown.
    void drawMaterialAssignedPoints(QPainter *painter, const MaterialPointList &points);

    void drawSegments(QPainter *painter, const QRectF &exposed, const JsShapePtrList &shapes);
    void drawProblemSegments(QPainter *painter, const QRectF &exposed, const JsShapePtrList &shapes);

    HintLine *verticalHintLine() const { return m_hintLine1; }
    HintLine *horizontalHintLine() const { return m_hintLine2; }
    Ruler *ruler() const { return m_ruler; }
    bool isHintTimerActive() const { return m_hintTimer.isActive(); }
    int hintTimerInterval() const { return m_hintTimer.interval(); }

Q_SIGNALS:
    void modeChanged(BaseGeometryScene::Mode mode);
    void rulerChanged(QLineF line);
    void visibleBasePointsChanged(bool visible);
    void visibleMaterialAssignedPointsChanged(bool visible);
    void visibleProblemSegmentsChanged(bool visible);

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

    bool isHelperItem(const QGraphicsItem *item) const;
    void restoreHelperItemsVisibility();

private:
    QTimer m_hintTimer;
    HintLine *m_hintLine1 = nullptr;
    HintLine *m_hintLine2 = nullptr;
    Ruler *m_ruler = nullptr;
    bool m_draggingHandle = false;
    bool m_buttonDown = false;
    bool m_hintLinesEnabled = true;
    bool m_rulerEnabled = true;
    bool m_visibleBasePoints = false;
    bool m_visibleMaterialAssignedPoints = false;
    bool m_visibleProblemSegments = true;
    bool m_helperItemsVisibility[3] = {false, false, false};
    Document *m_document = nullptr;
    Mode m_mode = NormalMode;
};
