// A header of the lower library.
#pragma once
