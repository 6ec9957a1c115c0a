U0 = 165.644
p0 = 101325
nuTilda0 = 0.00015
k0 = 4.11569
epsilon0 = 10163.3
omega0 = 27437.9
T0 = 273.15
CL_target = 0.5
alpha0 = 3
rho0 = 1
A0 = 0.1



# Korvex solver options
kvOptions = {
    'designSurfaces': ['wing'],
    'solverName': 'KVRhoSimpleCFoam',
    'primalMinResTol': 1e-08,
    'printInterval': 10,
    'adjJacobianOption': 'JacobianFree',
    'primalBC': {
        'U0': {'variable': 'U', 'patches': ['inout'], 'value': [U0, 0.0, 0.0]},
        'p0': {'variable': 'p', 'patches': ['inout'], 'value': [p0]},
        'T0': {'variable': 'T', 'patches': ['inout'], 'value': [T0]},
        'nuTilda0': {'variable': 'nuTilda', 'patches': ['inout'], 'value': [nuTilda0]},
        'k0': {'variable': 'k', 'patches': ['inout'], 'value': [k0]},
        'omega0': {'variable': 'omega', 'patches': ['inout'], 'value': [omega0]},
        'epsilon0': {'variable': 'epsilon', 'patches': ['inout'], 'value': [epsilon0]},
        'useWallFunction': True,
    },
    # variable bounds for compressible flow conditions
    'primalVarBounds': {
        'UMax': 1000.0,
        'UMin': -1000.0,
        'pMax': 500000.0,
        'pMin': 20000.0,
        'eMax': 500000.0,
        'eMin': 100000.0,
        'rhoMax': 5.0,
        'rhoMin': 0.2,
    },
    'objFunc': {
        'CD': {
            'part1': {
                'type': 'force',
                'source': 'patchToFace',
                'patches': ['wing'],
                'directionMode': 'parallelToFlow',
                'alphaName': 'alpha',
                'scale': 1.0 / (0.5 * rho0 * U0 * U0 * A0),
                'addToAdjoint': True,
            }
        },
        'CL': {
            'part1': {
                'type': 'force',
                'source': 'patchToFace',
                'patches': ['wing'],
                'directionMode': 'normalToFlow',
                'alphaName': 'alpha',
                'scale': 1.0 / (0.5 * rho0 * U0 * U0 * A0),
                'addToAdjoint': True,
            }
        },
    },
    'adjEqnOption': {'gmresRelTol': 1e-06, 'pcFillLevel': 1, 'jacMatReOrdering': 'rcm'},
    'transonicPCOption': 1,
    'normalizeStates': {
        'U': U0,
        'p': p0,
        'nuTilda': nuTilda0 * 10.0,
        'k': k0,
        'epsilon': epsilon0 * 0.01,
        'omega': omega0 * 0.01,
        'phi': 1.0,
    },
    'adjPartDerivFDStep': {'State': 1e-7, 'FFD': 1e-3},
    'adjPCLag': 10,
    'designVar': {},
}
