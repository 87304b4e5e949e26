#pragma once

// The transform buffer is process-wide state of math_ex; these let tests see that it
// outlives interpreter resets.
const void *FftBufferAddress();
int FftBufferLength();
