800
600
clRed
5


SL
1,2,3,4
SL
