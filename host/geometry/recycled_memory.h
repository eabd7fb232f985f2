// The memory of geometry objects. A run makes and drops them by the hundred thousand, most of them living for one
// call, so a dropped object's memory waits on its thread for the next object of about the same size.
#pragma once

#include <cstddef>
#include <vector>

#include "brimlet/point.h"

namespace tevrin::host {

// Throws std::bad_alloc as operator new does.
void* TakeShapeMemory(size_t size);
// Takes back what TakeShapeMemory gave for the same size.
void GiveShapeMemory(void* block, size_t size) noexcept;

// The vertices of shapes come and go as often as the shapes. An empty list, with the room of one that was given back
// where there is one.
std::vector<WKSPoint> TakePointList();
// Keeps the room of a short list for the next one; the points are dropped.
void GivePointList(std::vector<WKSPoint>&& points) noexcept;

}  // namespace tevrin::host
