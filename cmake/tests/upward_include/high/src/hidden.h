// A header private to the higher library.
#pragma once
