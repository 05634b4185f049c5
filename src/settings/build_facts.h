#pragma once
// Facts about this build that the About box states and that tests hold to the truth: the
// training generation of the built-in nets (resources/Nets24.knn) and the search's signature,
// the total node count of `korvel bench` at depth 20 with one thread. A change that alters either
// updates it here (a test runs the bench and compares).
namespace korvel {

inline constexpr int kBuiltInNetsGeneration = 14;
inline constexpr unsigned long long kBenchSignature = 3708180;

}  // namespace korvel
