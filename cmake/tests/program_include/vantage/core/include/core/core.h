/*
 * Declares CoreValue without a body, so callers depend on linking its definition.
 */
#pragma once
int CoreValue();
