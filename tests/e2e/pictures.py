# SPDX-License-Identifier: MIT
"""The kit's pictures under their old name, for the users not yet moved to the kit."""

from testkit.pictures import PICTURES, expected_screen, mean_difference, read_bmp  # noqa: F401
