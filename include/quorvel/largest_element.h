/* SPDX-License-Identifier: MIT */
#ifndef QUORVEL_LARGEST_ELEMENT_H_
#define QUORVEL_LARGEST_ELEMENT_H_

/* The library's whole interface under its first header's name, kept for
 * every 1.x release: the C interface (quorvel/search.h) and, in C++, the
 * C++ forms over it (quorvel/search.hpp). */

#include "search.h"
#ifdef __cplusplus
#include "search.hpp"
#endif

#endif /* QUORVEL_LARGEST_ELEMENT_H_ */
