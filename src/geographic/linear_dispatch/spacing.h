// The spacing rules of linear dispatch, which work on the abscissas of a chain's nodes: their distances along it.
//
// Abscissas ascend from 0 to the length of the chain. The first and the last never change, and the others stay in
// order between them.
#pragma once

#include <span>

#include "geographic/linear_dispatch/context.h"

namespace tevrin::linear_dispatch {

// Moves nodes only as far as it takes to leave needs[i] between the nodes i and i + 1. The needs must fit the chain.
void EnforceMinimumSpacing(std::span<double> abscissas, std::span<const double> needs);

// Lets neighbours repel each other, the more strongly the closer they are for the size of their symbols.
void RepelAlongChain(const Context& context, std::span<double> abscissas, std::span<const double> diagonals,
                     double longestStep);

}  // namespace tevrin::linear_dispatch
