// A nothrow new that can be made to fail, for the out-of-memory paths of
// code that builds its objects with new (std::nothrow). A test that names
// failing_allocation links this replacement of the nothrow new in.
#pragma once

// The allocation that fails: the n-th nothrow new from now (0 the next one),
// or none while negative.
extern int failing_allocation;
