/*
 * Lets an including file call high_value, giving its declaration but no body.
 */
#pragma once
int high_value();
