/*
 * Declares CoreValue alone; including it compiles, but calling it needs the definition linked.
 */
#pragma once

int CoreValue();
