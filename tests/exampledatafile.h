#pragma once

// The example data file: a helical external pair with the pinion's tip
// diameter and dedendum, the wheel's addendum and root diameter and the centre
// distance entered; 9999.9990 marks the alternatives left to compute.
inline constexpr char ExampleDataFile[] = "    2.0000    20.0000    15.0000\r\n"
                                          "    0.7600     0.7600     0.0000     0.0000\r\n"
                                          "   20.0000     0.2000    30.0000\r\n"
                                          "   46.2100  9999.9990  9999.9990     2.1000\r\n"
                                          "   60.0000    -0.2000    28.0000\r\n"
                                          " 9999.9990     1.6000   118.6300  9999.9990\r\n"
                                          "   82.5000  9999.9990  9999.9990\r\n";
