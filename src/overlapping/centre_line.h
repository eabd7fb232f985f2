// The upkeep of a corridor's centre line. Where the host fails, the line stays as it was.
#pragma once

#include "overlapping/records.h"
#include "overlapping/settings.h"

namespace tevrin::corridors {

// Reads the end points and end directions off the centre line.
void ComputeCorridorEnds(Corridor& corridor);

void SetCentreFromPiece(Corridor& corridor, const PathPiece& piece);
void GeneraliseCentre(Corridor& corridor, double maxOffset);

// Smooths the line and drops an end segment of at most the given length, which would give the end a wrong direction.
void FinishCorridorCentre(Corridor& corridor, double shortestEnd, const Settings& settings);

// Before the corridors are paired, a group lies at its first node. Afterwards it lies between its corridors' ends.
enum class Cut { First, Second };

// Finds the centre of the group and cuts its corridors back to a square around that, to leave room for the corners.
void CutCorridorsAtGroup(EndGroup& group, Cut cut, const Settings& settings);

}  // namespace tevrin::corridors
