// The crypto library: hashes, ciphers, big integers, Diffie-Hellman and the
// handle interface over them (namespace korinexcrypt).
#pragma once

#include "crypto/bigint.h"
#include "crypto/ciphers.h"
#include "crypto/crypt_object.h"
#include "crypto/crypt_params.h"
#include "crypto/crypt_session.h"
#include "crypto/dh_key_change.h"
#include "crypto/hashes.h"
