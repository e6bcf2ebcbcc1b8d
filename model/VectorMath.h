#pragma once
// Small float value types for positions, normals and the transform tools.
// Arithmetic runs in double and is rounded to float when stored.

#include <cmath>

#include "model/ViewPane.h"

namespace velmora {

struct Vector3 {
    float x = 0, y = 0, z = 0;

    void Set(float nx, float ny, float nz) { x = nx, y = ny, z = nz; }
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }
    friend bool operator==(const Vector3&, const Vector3&) = default;
};

inline Vector3 Add(const Vector3& a, const Vector3& b) {
    return {float(double(a.x) + b.x), float(double(a.y) + b.y), float(double(a.z) + b.z)};
}
inline Vector3 Sub(const Vector3& a, const Vector3& b) {
    return {float(double(a.x) - b.x), float(double(a.y) - b.y), float(double(a.z) - b.z)};
}
inline void AddInPlace(Vector3& a, const Vector3& b) { a = Add(a, b); }
inline void SubInPlace(Vector3& a, const Vector3& b) { a = Sub(a, b); }
inline Vector3 operator+(const Vector3& a, const Vector3& b) { return Add(a, b); }
inline Vector3 operator-(const Vector3& a, const Vector3& b) { return Sub(a, b); }
inline Vector3 operator*(const Vector3& a, double k) {
    return {float(a.x * k), float(a.y * k), float(a.z * k)};
}
inline double Dot(const Vector3& a, const Vector3& b) {
    return double(a.x) * b.x + double(a.y) * b.y + double(a.z) * b.z;
}
inline Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {float(double(a.y) * b.z - double(a.z) * b.y),
            float(double(a.z) * b.x - double(a.x) * b.z),
            float(double(a.x) * b.y - double(a.y) * b.x)};
}
inline double Length(const Vector3& a) { return std::sqrt(Dot(a, a)); }
inline void Normalize(Vector3& a) {
    const double len = Length(a);
    if (len != 0) {
        const float k = float(1.0 / len);
        a = {float(double(a.x) * k), float(double(a.y) * k), float(double(a.z) * k)};
    }
}

// Row-major 3x3; multiplies column vectors from the left.
struct Matrix3 {
    float m[9];

    Matrix3() = default; // elements left undefined, as for any plain value
    Matrix3(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21,
            float m22)
        : m{m00, m01, m02, m10, m11, m12, m20, m21, m22} {}

    float& operator()(int r, int c) { return m[r * 3 + c]; }
    float operator()(int r, int c) const { return m[r * 3 + c]; }

    void Set(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21,
             float m22) {
        *this = Matrix3(m00, m01, m02, m10, m11, m12, m20, m21, m22);
    }
    static Matrix3 Identity() { return {1, 0, 0, 0, 1, 0, 0, 0, 1}; }
    void SetIdentity() { *this = Identity(); }
    void Transpose();
    void Scale(double k);
    Matrix3& Multiply(const Matrix3& b); // this := this * b
    Vector3 Transform(const Vector3& v) const;
    double Determinant() const;
    void Invert();
};

// Rz(a) * Rx(c) * Ry(b).
Matrix3 EulerMatrix(double a, double b, double c);
// Maps screen-aligned drag motion onto model axes for the transform tools.
// CameraView has a defined value only in Local mode (the identity); other modes return identity
// too.
Matrix3 AxisMatrix(AxisMode mode, ViewPane pane);

} // namespace velmora
