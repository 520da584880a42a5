extern int Period=14;
extern double Factor = 2.5; // weight
// extern int Hidden=1;
input int Shift=0;
int init()
{
}
