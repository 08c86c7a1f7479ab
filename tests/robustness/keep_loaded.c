// SPDX-License-Identifier: MIT
/* Preloaded into the sanitizer build's test runs: Mesa unloads its driver at
 * exit, before the leak check runs, which leaves the driver's own allocations
 * without a module name that a suppression could match. Keeping every library
 * mapped lets lsan.supp name them; nothing else changes. */
int dlclose(void* handle)
{
    (void)handle;
    return 0;
}
