// The memory of geometry objects. A run makes and drops them by the hundred thousand, most of them living for one
// call, so a dropped object's memory waits on its thread for the next object of about the same size.
#pragma once

#include <cstddef>

namespace tevrin::host {

// Throws std::bad_alloc as operator new does.
void* TakeShapeMemory(size_t size);
// Takes back what TakeShapeMemory gave for the same size.
void GiveShapeMemory(void* block, size_t size) noexcept;

}  // namespace tevrin::host
