#pragma once

#include <array>
#include <chrono>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/geometry.hpp"
#include "model/rna_structure.hpp"

namespace zelvanor {

// The "no result" score: a comparison, GSSU pair or candidate that found or kept nothing.
inline constexpr double kNoScore = std::numeric_limits<double>::max();

// The tunable parameters of one dravex comparison; member names are the XML task's names.
struct tDravexParameters {
    int p_neck_shift = 8;
    double p_identical_pair_nt_type_modifier = 0.1;
    double p_identical_pair_sse_type_modifier = 1.0;
    double p_pair_distance_threshold = 6.0;
    int p_top_k_gssu = 3;
    int p_no_head_step_ratio_divisor = 10;
    int p_early_termination = 1;
    double p_rotation_penalty = 0.9;

    bool operator==(const tDravexParameters&) const = default;
};

// How the two directional distances of a pair of structures combine into one.
enum tMeanKind { MIN = 0, ARITHM = 1, GEOM = 2 };

struct tNearestNeighbour {
    std::pair<std::string, std::string> names;  // own atom, nearest atom of the other structure
    double distance = 0.0;
    bool operator==(const tNearestNeighbour&) const = default;
};

// A moment of the system clock; empty: never taken.
using tTimestamp = std::optional<std::chrono::system_clock::time_point>;

// One pair of the three nucleotide pairs whose fit placed the second structure: where each is
// in its structure. Places only: a result matrix holds one result per GSSU pair.
struct tTripletPair {
    tResiduePlace first;
    tResiduePlace second;
    bool operator==(const tTripletPair&) const = default;
};

// The result of comparing a first structure with a second one.
struct tSuperpositionResult {
    double score = kNoScore;
    tMatrix3 rotation = ZeroMatrix();
    t3DCoords translation;
    std::vector<std::pair<int, int>> alignedGssus;
    std::vector<double> gssuPairScores;
    std::vector<double> rotationPenalties;
    std::array<tTripletPair, 3> triplet;
    tTimestamp startTime;
    tTimestamp endTime;

    bool operator==(const tSuperpositionResult&) const = default;
};

// p-value of a score for structures whose smaller one has n nucleotides.
double ScorePValue(double score, int n);
// Abramowitz and Stegun 7.1.26.
double ErfApprox(double x);

}  // namespace zelvanor
