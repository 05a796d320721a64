#include "Geometry.h"

#include <cmath>

void BuildOutline(TFigure& figure) {
    if (figure.Sides == 0) {
        figure.Outline[0] = CenterOf(figure);
        return;
    }
    BuildOutlineRotated(figure, RandomBelow(360));
}

void BuildOutlineRotated(TFigure& figure, int degrees) {
    if (figure.Sides == 0) {
        figure.Outline[0] = CenterOf(figure);
        return;
    }
    // The angle is formed in double and only then rounded to float; the step too. The
    // angle then accumulates in float, never recomputed from the vertex index.
    float angle = static_cast<float>(degrees * 3.141592653589793 * (1.0 / 180));
    const float step = static_cast<float>(2 * 3.141592653589793 / figure.Sides);
    const long double radius = figure.Radius;
    const long double cx = figure.CenterX;
    const long double cy = figure.CenterY;
    for (int i = 0; i < figure.Sides; ++i) {
        // 80-bit products and sums up to the truncation: near 90 and 180 degrees the sine
        // or cosine falls short of 1 by ~1e-15, which extended precision keeps and double
        // would round away, moving the vertex one pixel.
        const long double a = angle;
        figure.Outline[i].x = Truncate(sinl(a) * radius + cx);
        figure.Outline[i].y = Truncate(cy - cosl(a) * radius);
        angle = angle + step;
    }
    figure.Outline[figure.Sides] = figure.Outline[0];
}

bool PointInFigure(const TFigure& figure, TPoint p) {
    if (figure.Sides == 0) return CloserThan(p, CenterOf(figure), figure.Radius);
    return PointInOutline(figure, p);
}

int FigureAt(TPoint p) {
    for (int i = 0; i < FigureCount; ++i)
        if (PointInFigure(FigureTable[i], p)) return i;
    return NoFigure;
}
