#pragma once

#include <QGraphicsEllipseItem>

class QTimeLine;

// A pulsing red circle that marks a point of a drawing the user must look at:
// once per cycle of the shared time line it grows from the point to its
// largest radius and fades out.
class AnimCircle : public QGraphicsEllipseItem
{
public:
    AnimCircle(const QPointF &position, QTimeLine *timeLine);
    ~AnimCircle() override;

    // Scene units; the view keeps it at 50 device pixels.
    void setMaxRadius(double radius) { m_maxRadius = radius; }
    double maxRadius() const { return m_maxRadius; }

    void advance(int phase) override;

private:
    QTimeLine *m_timeLine;
    double m_maxRadius = 10;
};
