#pragma once

#include "canvas/view/FieldGeometry.h"

#include <QWidget>

namespace mimora {

/** Thin bars inside the field's edges that show which part of a large picture is in view. */
class ScrollIndicators : public QWidget
{
public:
    explicit ScrollIndicators(QWidget *parent);

    void setThumbs(const ScrollThumbs &thumbs);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ScrollThumbs m_thumbs;
};

} // namespace mimora
