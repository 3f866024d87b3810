#pragma once

// A tooth drawing as an SVG document, for reports and for the command line.
// Plain C++, no Qt.
//
// Drawn in millimetres: one user unit is one millimetre, width and height are
// given in mm. The drawing sits in a group with transform="scale(1,-1)", so
// that inside it the coordinates are those of the drawing: tooth centre line
// on the y axis, gear centre at (0, -dn/2), y pointing up and growing outward
// from the centre. The group has id "drawing"; elements in it by id:
//   outline         polyline through the points of the outline (unfilled;
//                   the filled body behind it has no id)
//   critical-chord  line between the two tangent points, length sFn
//   load-line       line from the load point along the load direction to the
//                   tooth centre line, hFe from the chord
//   moment-arm      line along the tooth centre line from the load line to
//                   the critical chord, length hFe
//   fillet-circle   circle of radius rhoF at the critical point
//   tip-circle, root-circle, base-circle, reference-circle, load-circle
//                   (diameter den), centre-line, load-point (a dot)
//   form-circle, active-profile-start
//                   the calculation's dFf and dNf carried onto the virtual
//                   gear; form-circle left out where dFf is not known
//   form-point, active-profile-start-point
//                   dots where those circles meet the right flank
// The two tangents at the critical points are lines of class "tangent". Left
// of the drawing a column of texts of class "circle-label" names the circles
// (dan, den, dn, dbn, dfn, dNf, dFf), each joined to its circle by a
// polyline of class "circle-leader"; texts of class "flank-label" name the
// two flank points.
// Outline points have six decimals; the numbers of the named lines and
// circles read back as the same doubles. "." whatever the locale.

#include "gear/toothform.h"

#include <string>

// title goes into <title> and, with the values of sFn, hFe, rhoF and alpha Fen,
// into a caption above the drawing. Throws std::invalid_argument for a drawing
// without outline or with a number that is not finite.
std::string ToothSvg(const TToothDrawing &drawing, const std::string &title);
