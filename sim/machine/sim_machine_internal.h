/*
 * Gives the machine the panel's reset without exporting it.
 */
#pragma once

void SimPanelReset();
