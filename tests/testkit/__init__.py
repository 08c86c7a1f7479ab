# SPDX-License-Identifier: MIT
"""The test kit: what the suites, benchmarks and picture scripts share to drive the real viewer.

Found with PYTHONPATH=<repo>/tests (CTest sets it for every Python test; scripts set it in one line).
"""

import os

# The repository's root (tests/testkit/ is two levels below it).
REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
