#pragma once

// The tooth-root factors of ISO 6336-3 as the 2006 and the 2019 edition
// publish them, beside this program's own (which keep the constant 1.33 in YS
// and the 2006 helix angle factor without its 30° limit), for an engineer who
// reports to one of the editions. Plain C++, no user interface and no I/O.
//
// Where the formulae come from (public descriptions of the standard):
// - 2019, YF with fε (formulae 9 to 14), YS (62 to 64), Yβ (66): the theory
//   page of the public library efirvida/python-gearbox,
//   docs/theory/iso6336-3.md (commit 7c2772a39d5e), which follows the 2019
//   edition formula by formula; its KNOWN_ISSUES.md (KI-31, KI-32) names fε
//   and the 1/cos³β of Yβ as what 2019 added to the 2006 form.
// - 2006, YS and Yβ = 1 - εβ·β/120° with εβ limited to 1 and β to 30°: IACS
//   Unified Requirement M56 (Rev.4, Corr.3, Sep 2025), M56.3.4 and M56.3.5.

#include "gear/calculation.h"

#include <optional>

// One gear's factors by one edition. A factor the edition defines but this
// program cannot give for the gear is empty; the gear's NotComparableReason
// says why.
struct TIso6336Factors
{
    std::optional<double> ToothFormFactor;        // YF; the 2019 one includes fε
    std::optional<double> StressCorrectionFactor; // YS
    double HelixAngleFactor = UnsetValue;          // Yβ
    // YF·YS·Yβ, the product that enters σF0 = Ft/(b·mn)·YF·YS·Yβ (YB = YDT = 1).
    std::optional<double> Product;
};

struct TIso6336Factors2019 : TIso6336Factors
{
    // fε, load sharing between the teeth; shown for information, already inside
    // ToothFormFactor. A property of the pair, so the same for both gears.
    double ContactRatioFactor = UnsetValue;
};

struct TIso6336Gear
{
    TIso6336Factors Iso2006;
    TIso6336Factors2019 Iso2019;
    // This program's YF·YS·Yβ (the four results), for comparison.
    double RootFactorProduct = UnsetValue;
    // Null when every value above is there; otherwise why some are empty.
    const char *NotComparableReason = nullptr;
};

struct TIso6336Comparison
{
    TIso6336Gear Pinion;
    TIso6336Gear Wheel;
};

// The comparison values of both gears of a successful run's result set.
TIso6336Comparison Iso6336ComparisonOf(const TResultSet &result);

// The single formulae, on the result set's quantities (angles in radians).
// YS = (1.2 + 0.13·L)·qs^(1/(1.21 + 2.3/L)), L = sFn/hFe, qs = sFn/(2·ρF); both editions.
double Iso6336StressCorrectionFactor(double chordToMomentArm, double notchParameter);
// Yβ = 1 - εβ·β/120°, εβ limited to 1, β to 30°.
double Iso6336HelixAngleFactor2006(double overlapRatio, double helixAngle);
// Yβ = (1 - εβ·β/120°)/cos³β, εβ limited to 1, β to 30° (in both places).
double Iso6336HelixAngleFactor2019(double overlapRatio, double helixAngle);
// fε of the 2019 edition from εβ and εαn, formulae (10) to (14).
double Iso6336ContactRatioFactor(double overlapRatio, double virtualContactRatio);
