/*
 * Does the 3x3 matrix arithmetic behind the transform tools: in-place algebra on nine row-major
 * floats, and two builders that return ready matrices. Products and sums run in double and are
 * rounded to float when an element is stored. Invert builds on Determinant, Transpose and Scale,
 * and EulerMatrix on Multiply.
 */
#include "model/VectorMath.h"

namespace velmora {

void Matrix3::Transpose() {
    auto swap = [this](int a, int b) {
        const float t = m[a];
        m[a] = m[b];
        m[b] = t;
    };
    swap(1, 3);
    swap(2, 6);
    swap(5, 7);
}

void Matrix3::Scale(double k) {
    for (float& e : m)
        e = float(e * k);
}

// The product is gathered in r, so b may be this very matrix; writing in place would spoil
// elements still to be read.
Matrix3& Matrix3::Multiply(const Matrix3& b) {
    Matrix3 r;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            double s = 0;
            for (int k = 0; k < 3; ++k)
                s += double((*this)(i, k)) * b(k, j);
            r(i, j) = float(s);
        }
    *this = r;
    return *this;
}

Vector3 Matrix3::Transform(const Vector3& v) const {
    return {float(double(m[0]) * v.x + double(m[1]) * v.y + double(m[2]) * v.z),
            float(double(m[3]) * v.x + double(m[4]) * v.y + double(m[5]) * v.z),
            float(double(m[6]) * v.x + double(m[7]) * v.y + double(m[8]) * v.z)};
}

double Matrix3::Determinant() const {
    const double a = m[0], b = m[1], c = m[2], d = m[3], e = m[4], f = m[5], g = m[6], h = m[7],
                 i = m[8];
    return a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
}

void Matrix3::Invert() {
    // Adjugate (transposed cofactors) over the determinant. A singular matrix yields
    // non-finite elements; callers only invert rotations and scales.
    const double a = m[0], b = m[1], c = m[2], d = m[3], e = m[4], f = m[5], g = m[6], h = m[7],
                 i = m[8];
    Matrix3 cof(float(e * i - f * h), float(-(d * i - f * g)), float(d * h - e * g),
                float(-(b * i - c * h)), float(a * i - c * g), float(-(a * h - b * g)),
                float(b * f - c * e), float(-(a * f - c * d)), float(a * e - b * d));
    cof.Transpose();
    // Determinant still reads the untouched elements of this matrix, so the assignment must stay
    // last.
    cof.Scale(1.0 / Determinant());
    *this = cof;
}

Matrix3 EulerMatrix(double a, double b, double c) {
    // The three factors live for the whole run and are reset before every use.
    static Matrix3 rz, rx, ry;
    rz.SetIdentity();
    rx.SetIdentity();
    ry.SetIdentity();
    const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b),
                 cc = std::cos(c), sc = std::sin(c);
    rz.Set(float(ca), float(sa), 0, float(-sa), float(ca), 0, 0, 0, 1);
    rx.Set(1, 0, 0, 0, float(cc), float(sc), 0, float(-sc), float(cc));
    ry.Set(float(cb), 0, float(sb), 0, 1, 0, float(-sb), 0, float(cb));
    // Joined as rz * (rx * ry), so a column vector is turned by ry first and rz last. With a at 90
    // degrees and b and c zero, (1, 0, 0) goes to about (0, -1, 0).
    Matrix3 out = rx;
    out.Multiply(ry);
    Matrix3 result = rz;
    result.Multiply(out);
    return result;
}

Matrix3 AxisMatrix(AxisMode mode, ViewPane pane) {
    if (mode == AxisMode::Local || pane == ViewPane::CameraView)
        return Matrix3::Identity();
    const bool world = mode == AxisMode::World;
    // World and View differ only in this sign. In XZView (0, 1, 0) becomes (0, 0, -1) for World
    // and (0, 0, 1) for View.
    const float w = world ? -1.f : 1.f;
    switch (pane) {
    case ViewPane::XYView:
        return {0, -1, 0, 1, 0, 0, 0, 0, w};
    case ViewPane::XZView:
        return {-1, 0, 0, 0, 0, 1, 0, w, 0};
    case ViewPane::YZView:
        return {0, 0, -1, 1, 0, 0, 0, w, 0};
    default:
        return Matrix3::Identity();
    }
}

} // namespace velmora
