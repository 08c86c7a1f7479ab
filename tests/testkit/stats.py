# SPDX-License-Identifier: MIT
"""The benchmarks' one median."""


def median(values):
    """The lower middle one of the values sorted as numbers, itself (a printed figure stays as printed); "" of none.

    A value that was measured, never the mean of two: a benchmark quotes what one run gave.
    """
    ordered = sorted(values, key=float)
    return ordered[(len(ordered) + 1) // 2 - 1] if ordered else ""
