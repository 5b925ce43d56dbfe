/*
 * Declares ModelValue, whose definition a caller must get at link time.
 */
#pragma once
int ModelValue();
