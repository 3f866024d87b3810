#pragma once

// The tooth the basic rack generates on the virtual spur gear of one gear in
// the normal section, as the tooth-root calculation assumes: its root fillet,
// its involute flank and the root form circle where the two meet. The limits
// ask it for the form circle alone; the tooth drawing is built on it. Plain
// C++, no user interface and no I/O.
//
// Coordinates in mm, angles in radians. The tooth centre line is the y axis
// and y grows outward from the gear centre (for an internal wheel too, which
// is mirrored in y).

#include "gear/calculation.h"

#include <cmath>
#include <limits>
#include <string>
#include <variant>

struct TPoint
{
    double X, Y;
};

// The root form radius: the radius of the virtual gear at which the fillet
// the rack generates meets the involute flank; not a number where the gear
// has no tooth. Given comparedWith, for a check that only compares the two:
// that radius, or a bound of it that lies on the same side of comparedWith,
// farther from it than margin (found sooner).
double GeneratedFormRadius(const TResultSet &result, bool wheel,
                           double comparedWith = std::numeric_limits<double>::quiet_NaN(), double margin = 0);

namespace GeneratedTooth {

inline double Involute(double a) { return std::tan(a) - a; }

struct TPolar
{
    double R, A; // radius, angle from the centre line towards +x
};

inline TPolar Polar(TPoint p) { return {std::hypot(p.X, p.Y), std::atan2(p.X, p.Y)}; }

// The rack rolls without slipping on the reference circle of the virtual
// gear, radius r = zn mn / 2 (negative for an internal wheel, whose rack rolls
// inside). In a frame with the gear centre at the origin and the rack's
// rolling line at y = r, a rack point (u, v) - u along the rolling line from
// the tooth centre line, v from the rolling line towards the tooth tip - lies,
// after the gear turned by phi, at
//     Rot(phi) (u + r phi, r + v).
// The centre of the rack's tip rounding on the right of the tooth is
// (pi mn / 2 - E, G mn); the fillet is the envelope of that rounding, touched
// where its normal passes through the pitch point. Taking the angle between
// that normal, (-sin theta, -cos theta), and the rack's -v axis as the
// parameter theta (0 at the bottom of the rounding, pi/2 - alpha n where it
// meets the rack flank) gives
//     phi(theta) = (G mn tan theta - (pi mn / 2 - E)) / r,
//     P(theta) = Rot(phi) (G mn tan theta - rho sin theta, r + G mn - rho cos theta),
// with Rot(phi) turning counter-clockwise. The calculation's critical section
// is the point at its theta: there the fillet normal makes theta - phi = pi/3
// (pi/6 internal) with the centre line, the tangent 30 (60) degrees.
struct TTooth
{
    bool Internal;           // as the tooth-root calculation decides it
    double R, Sigma;         // signed rolling radius zn mn / 2, its sign
    double UM, VM, Rho;      // rack tip-rounding centre, its radius
    double Rb, Ra, Rf;       // base, tip, root radius
    double Psi0, InvAn;      // flank half angle at the reference circle, inv(alpha n)
    double HalfPitch;        // pi / |zn|
    double Mn, An, Dn;       // normal module, normal pressure angle, virtual reference diameter
    double Den, AFen;        // load point diameter, load direction angle
    double Theta, RhoF;      // critical section angle, critical fillet radius

    double Phi(double theta) const { return (VM * std::tan(theta) - UM) / R; }

    // Point of the right fillet relative to the centre.
    TPoint Fillet(double theta) const
    {
        const double phi = Phi(theta);
        const double qx = VM * std::tan(theta) - Rho * std::sin(theta);
        const double qy = R + VM - Rho * std::cos(theta);
        const double c = std::cos(phi), s = std::sin(phi);
        return {qx * c - qy * s, Sigma * (qx * s + qy * c)};
    }
    // Unit normal of the right fillet pointing into the tooth.
    TPoint FilletNormal(double theta) const
    {
        const double b = theta - Phi(theta);
        return {-std::sin(b), -Sigma * std::cos(b)};
    }
    // Half angle of the tooth at radius r >= Rb on its involute flank.
    double FlankAngle(double r) const { return Psi0 + Sigma * (InvAn - Involute(std::acos(Rb / r))); }
    // Point of the right flank at roll parameter t = tan(alpha), radius Rb sqrt(1 + t^2).
    TPoint Flank(double t) const
    {
        const double r = Rb * std::sqrt(1 + t * t);
        const double a = Psi0 + Sigma * (InvAn - (t - std::atan(t)));
        return {r * std::sin(a), r * std::cos(a)};
    }
    double RollOf(double r) const { return std::sqrt(r * r - Rb * Rb) / Rb; }
};

// Why a gear has no tooth: its tooth-root values are missing or describe
// none.
struct TNoTooth
{
    // The rack's tip roundings overlap (E < 0): the fillet radius is larger
    // than the rack's tip allows, which the rack-tip-radius warning explains.
    bool RackTipRoundingsOverlap = false;
    // Otherwise why, as a sentence.
    std::string Why;
};

// The tooth of the pinion (wheel false) or the wheel from the tooth-root
// values of its result set.
std::variant<TTooth, TNoTooth> Generate(const TResultSet &result, bool wheel);

// Where the fillet ends at the flank: its parameter theta, the fillet's point
// there and the root form radius, not below the base circle.
struct TFormJoin
{
    double Theta;
    TPoint FilletTop;
    double Radius;
};
TFormJoin FormJoin(const TTooth &tooth);

// The radius between formRadius and the tip circle at which the flanks of a
// pointed tooth meet on the centre line.
double PointRadius(const TTooth &tooth, double formRadius);

} // namespace GeneratedTooth
